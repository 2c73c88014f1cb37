#pragma once
// The order in which a run carries out its actions. The action list keeps the order the user saw; a
// run carries out a side's file deletions before the first copy or replace onto that side, so that
// what it removes frees the room those copies need. Everything else keeps its list order (folder
// deletions stay last).

#include "sync/SyncAction.h"

#include <cstddef>
#include <memory>
#include <vector>

class PerformingOrder {
public:
    // The indexes of `actions` in the order they are to be performed.
    static std::vector<size_t> Of(const std::vector<std::unique_ptr<SyncAction>>& actions);
};

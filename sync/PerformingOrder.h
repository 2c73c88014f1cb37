#pragma once
// The order in which a run carries out its actions. The action list keeps the order the user saw; a
// run carries out a side's file deletions before the first copy or replace onto that side, so that
// what it removes frees the room those copies need, but never before a copy or replace that reads the
// very file a deletion removes. Everything else keeps its list order (folder deletions stay last).

#include "sync/SharedSongFiles.h"
#include "sync/SyncAction.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class PerformingOrder {
public:
    // The indexes of `actions` in the order they are to be performed. `files`, when given, holds the
    // file each action's first path names (SharedSongFiles::FilesRead).
    static std::vector<size_t> Of(const std::vector<std::unique_ptr<SyncAction>>& actions,
                                  const std::vector<std::optional<SharedSongFiles::Identity>>& files = {});
};

#pragma once
// What a run of sync actions came to: its enabled actions, those that failed, and those that a stop
// (a full or read-only volume, the user quitting after an error) left untried. Every action not done
// is counted, so that the end of a run never reads as if only the one that stopped it was lost.

#include "foundation/AString.h"

struct ActionTally {
    int failed = 0;
    int total = 0;
    int notTried = 0;

    ActionTally& operator+=(const ActionTally& other);
    int NotDone() const { return failed + notTried; }
    // "2 of 4 actions failed.", "42 of 107 actions not done: 1 failed, 41 not tried."; empty when every
    // action was done.
    AString Summary() const;
};

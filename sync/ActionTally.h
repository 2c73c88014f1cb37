#pragma once
// What a run of sync actions came to: its enabled actions, those that failed, and those that a stop
// (a full or read-only volume, the user quitting after an error) left untried. Every action not done
// is counted, so that the end of a run never reads as if only the one that stopped it was lost; so is
// a delete the user answered "No" to, which kept the file, and one whose file a song of the other side
// names, which the run left.

#include "foundation/AString.h"

#include <cstdint>
#include <vector>

struct ActionTally {
    // The songs that did not fit onto a side, and the room they would have needed there.
    struct MissingRoom {
        AString side;
        uint64_t bytes = 0;
        int songs = 0;
    };

    int failed = 0;
    int total = 0;
    int notTried = 0;
    int declined = 0;
    int shared = 0;
    std::vector<MissingRoom> missingRoom;

    ActionTally& operator+=(const ActionTally& other);
    int NotDone() const { return failed + notTried + declined + shared; }
    // Failed or not tried: the run fell short of what was asked.
    int Missed() const { return failed + notTried; }
    // "2 of 4 actions failed.", "42 of 107 actions not done: 1 failed, 41 not tried."; empty when every
    // action was done. Deletes the user declined are told as "1 kept at the user's word", those the run
    // left as "1 kept as the file of a song of the other side".
    AString Summary() const;
    // "0.5 MB more room was needed on iPod: Pod for 3 songs.", one sentence per full side; empty when
    // every copy found room.
    AString RoomSummary() const;
};

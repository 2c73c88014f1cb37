#pragma once
// Two sides kept in step by a two-way sync ("Sync ... with deletions"), as the random walk drives them:
// the sides the user changes, runs healthy or stopped short, and a restart of everything in between.
// Each pairing (two folders, the library against an iPod, the library against another computer's)
// stages the stops its sides allow.

#include "support/RunStops.h"
#include "support/WalkSide.h"

#include <optional>
#include <string>
#include <vector>

class WalkPairing {
public:
    // What Run gives for a run killed midway: it saved no memory of what it did.
    static constexpr int kRunKilled = -2147483647 - 1;

    virtual ~WalkPairing() = default;

    virtual WalkSide& Side(int side) = 0;
    // The ways this pairing stops a run short.
    virtual std::vector<RunStop> Stops() const = 0;
    // One run, healthy or stopped short the given way (with nothing it could stop on, it runs whole);
    // the world is healthy again afterwards. `point` (from 1) chooses where a stop that can fall at
    // any step falls. The run's result.
    virtual int Run(std::optional<RunStop> stop, int point) = 0;
    // Whether the last run found anything to do.
    virtual bool LastRunHadActions() const = 0;
    // The sync set saved, everything made anew as at the program's next start, the set read back.
    virtual void Restart() = 0;
    // What the runs logged since the last call.
    virtual std::string TakeLog() = 0;
};

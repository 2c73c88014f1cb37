#pragma once
// Two sides kept in step by a two-way sync ("Sync ... with deletions"), as the random walk drives them:
// the sides the user changes, runs healthy or stopped short, a restart of everything in between, and
// the accidents of a side: come back empty, another library in its place, its place set again.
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

    // A side comes back empty, as an iPod restored, a drive not mounted or a library emptied: false
    // where the pairing cannot stage it.
    virtual bool EmptySide(int) { return false; }
    // Another library (another persistent id, the same songs) takes a side's place: false where the
    // pairing has no library.
    virtual bool SwapLibrary() { return false; }
    // How the user answers the question of a side that holds none of what the last run left there:
    // yes where the user deleted it all, no where the side came back empty.
    virtual void ConfirmDeletingForEmptiedSide(bool) {}
    // The places of both sides set again as they are, as a caller may before a run.
    virtual void SetPlacesAgain() {}
};

#pragma once
// The sides of a sync run that ran out of room. A copy that fails for lack of room marks its side full
// for the run: a later copy onto it no smaller than the smallest that failed cannot fit and is not
// tried, while smaller ones still are. What did not fit is summed per side, so that the end of the run
// can say how much room must be freed for them.

#include "foundation/AString.h"
#include "sync/ActionTally.h"

#include <cstdint>
#include <vector>

class ADir;

class FullSides {
public:
    void Reset() { m_sides.clear(); }
    bool AnyFull() const { return !m_sides.empty(); }
    // A copy of `size` bytes onto `side` failed for lack of room.
    void NoteNoRoom(ADir& side, uint64_t size);
    // Whether a copy of `size` bytes onto `side` may still fit; one that cannot is counted as missing.
    bool MayFit(const ADir& side, uint64_t size);
    // Per full side: what must be freed there for its songs that did not fit to fit, with the room
    // every copy and the side itself keep free.
    std::vector<ActionTally::MissingRoom> Missing() const;

private:
    struct Side {
        const ADir* list;
        AString description;
        AString root;
        uint64_t smallestFailed;
        uint64_t bytes;
        int songs;
    };
    Side* Find(const ADir& side);

    std::vector<Side> m_sides;
};

#pragma once
// A side that comes back holding none of the entries its memory holds of it has been emptied, or
// another collection stands in its place (an iPod restored, a drive not mounted, another library in the
// same place). Its memory cannot tell that the user deleted anything there, so the deletions it would
// carry to the other side are counted before any of them is decided.

#include "sync/SyncEntryWalk.h"

class EmptiedSide {
public:
    // How many entries of `other` only the memory `snapshot` of `side` would delete: 0 when the side
    // still holds one of the entries its memory holds (it was not emptied) or the memory is empty. Each
    // list is sorted by `compare`.
    static int WouldDelete(const SyncEntryWalk::Entries& side, const SyncEntryWalk::Entries& snapshot,
                           const SyncEntryWalk::Entries& other, const SyncEntryWalk::Compare& compare);
};

/*
 * Walks the three sorted lists in step and counts the remembered entries that the other side still
 * holds.
 */
#include "sync/EmptiedSide.h"

int EmptiedSide::WouldDelete(const SyncEntryWalk::Entries& side, const SyncEntryWalk::Entries& snapshot,
                             const SyncEntryWalk::Entries& other, const SyncEntryWalk::Compare& compare) {
    enum { kSide = 0, kSnapshot = 1, kOther = 2 };
    if (snapshot.empty())
        return 0;
    SyncEntryWalk walk({&side, &snapshot, &other}, compare);
    int count = 0;
    while (walk.Next()) {
        // Entries the memory never held are new ones, not deletions.
        if (walk.Matches(kSnapshot).empty())
            continue;
        // One remembered entry still on the side shows that it was not emptied.
        if (!walk.Matches(kSide).empty())
            return 0;
        if (!walk.Matches(kOther).empty())
            ++count;
    }
    return count;
}

#pragma once
// The songs of a list that a sync cannot compare: a song without artist, genre and album is named by the
// audio size of its file, which reads as 0 when the file is missing (a renamed music folder, a drive
// not mounted). Such a song pairs with no copy of itself on the other side, so the songs it could be
// there are never deleted on its account.

#include "foundation/AString.h"

#include <vector>

class ADir;
struct EntryLayout;

class UnreadableSongs {
public:
    // Gathers the songs of `list`, whose entries follow `layout`.
    UnreadableSongs(ADir& list, const EntryLayout& layout);

    bool IsEmpty() const { return m_keys.empty(); }
    // Whether an entry (of the other side, in the same layout) is a song one of them could be: named by
    // an audio size, and alike in every other level.
    bool CouldBe(const AString& entry, const EntryLayout& layout) const;

private:
    std::vector<AString> m_keys; // sorted, letter case folded
};

#pragma once
// A list's entries in the walk's order: views of the texts the list keeps in place, else of copies of
// its own (a list may hand out every entry in one buffer that the next entry overwrites).

#include "foundation/TextStore.h"
#include "sync/SyncEntryWalk.h"

#include <string_view>

class WalkList {
public:
    void Reserve(size_t count) { m_entries.reserve(count); }
    // `kept` is the list's own text where it stays in place for the walk, else empty: `text` is copied.
    void Add(std::u16string_view kept, std::u16string_view text);
    void Sort(const SyncEntryWalk::Compare& compare) { SyncEntryWalk::SortEntries(m_entries, compare); }
    const SyncEntryWalk::Entries& Entries() const { return m_entries; }

private:
    TextStore m_copies;
    SyncEntryWalk::Entries m_entries;
};

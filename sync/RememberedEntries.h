#pragma once
// A memory's entries in the walk's order, held packed from the moment they are read until the walk: they
// are read before the lists are built and would otherwise weigh beside them. The walk asks a memory only
// which keys it holds, so for the walk an entry becomes a view of the text its side holds under the
// same key (an iPod's entries name their tracks by handles that differ from read to read), and a copy
// only where the side holds none.

#include "foundation/PackedMemFile.h"
#include "sync/WalkList.h"

#include <memory>
#include <string>

class RememberedEntries {
public:
    // 0, or the error of packing the entries (nothing is then remembered).
    int Keep(const WalkList& entries);
    // The entries as a walk list: where `side` holds an entry that compares equal, a view of its text.
    // Both are in the order of `compare`; `side` must outlive the list. 0, or the error of unpacking.
    int ShareWith(const WalkList& side, const SyncEntryWalk::Compare& compare, WalkList& out);

private:
    int ReadText(std::u16string& text);

    std::unique_ptr<PackedMemFile> m_texts;
    size_t m_count = 0;
};

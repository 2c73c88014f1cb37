#pragma once
// A memory's entries in the walk's order, held packed from the moment they are read until the walk: they
// are read before the lists are built and would otherwise weigh beside them. For the walk they become
// views of the texts their side still holds, and copies only of the rest.

#include "foundation/PackedMemFile.h"
#include "sync/WalkList.h"

#include <memory>
#include <string>

class RememberedEntries {
public:
    // 0, or the error of packing the entries (nothing is then remembered).
    int Keep(const WalkList& entries);
    // The entries as a walk list: where `side` holds the very same text, a view of it. Both are in the
    // order of `compare`; `side` must outlive the list. 0, or the error of unpacking.
    int ShareWith(const WalkList& side, const SyncEntryWalk::Compare& compare, WalkList& out);

private:
    int ReadText(std::u16string& text);

    std::unique_ptr<PackedMemFile> m_texts;
    size_t m_count = 0;
};

#pragma once

#include "foundation/TextUnits.h"
#include "library/entries/EntryText.h"

#include <cstddef>
#include <string_view>

// The sort key of an entry read from the entry itself: its text up to the last '?' with A-Z folded,
// then '?'. Its units are folded as they are read, so a long list sorted by its keys keeps no second
// copy of its texts. Keys order as CompareEntryKeys orders their entries.
class EntrySortKeyView {
public:
    explicit EntrySortKeyView(std::u16string_view entry);
    // `keyLength` as KeyLength() of an earlier view of the same entry gave it.
    EntrySortKeyView(std::u16string_view entry, size_t keyLength) : m_entry(entry), m_keyLength(keyLength) {}

    // The entry's units before its "?" tail.
    size_t KeyLength() const { return m_keyLength; }
    size_t size() const { return m_keyLength + 1; }
    char16_t operator[](size_t i) const {
        return i < m_keyLength ? FoldedToLowerAZ(m_entry[i]) : kEntryIdSeparator;
    }
    // The order of the two keys from unit `from` on (both have at least `from` units).
    int CompareFrom(const EntrySortKeyView& other, size_t from) const;

private:
    std::u16string_view m_entry;
    size_t m_keyLength;
};

/*
 * Compares two sort keys from a given unit on. It reads the raw entries and folds only the units
 * that differ, so long shared prefixes cost no folding.
 */
#include "library/entries/EntrySortKeyView.h"

#include <algorithm>

EntrySortKeyView::EntrySortKeyView(std::u16string_view entry) : m_entry(entry) {
    const size_t mark = entry.rfind(kEntryIdSeparator);
    m_keyLength = mark == std::u16string_view::npos ? entry.size() : mark;
}

// Equal units are equal folded too: only units that differ are folded.
int EntrySortKeyView::CompareFrom(const EntrySortKeyView& other, size_t from) const {
    const size_t common = std::min(m_keyLength, other.m_keyLength);
    for (size_t i = from; i < common; ++i) {
        if (m_entry[i] == other.m_entry[i])
            continue;
        const char16_t mine = FoldedToLowerAZ(m_entry[i]);
        const char16_t theirs = FoldedToLowerAZ(other.m_entry[i]);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    // Past the shorter key text, units come from operator[], which gives '?' at index KeyLength().
    // Keys "ab" and "abc" meet '?' (0x3F) against 'c' (0x63) at unit 2, so the shorter key comes
    // first.
    for (size_t i = std::max(from, common); i < std::max(size(), other.size()); ++i) {
        if (i >= size() || i >= other.size())
            return size() < other.size() ? -1 : 1;
        const char16_t mine = (*this)[i];
        const char16_t theirs = other[i];
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

/*
 * Merges several sorted lists with one cursor for each list. Each Next finds the smallest head,
 * then moves every cursor past its entries equal to that key. The span from matchStart to head is
 * that list's matches, and Passed grows by the entries consumed until it reaches Total.
 */
#include "sync/SyncEntryWalk.h"

#include <algorithm>

void SyncEntryWalk::SortEntries(Entries& entries, const Compare& compare) {
    const auto less = [&compare](std::u16string_view a, std::u16string_view b) { return compare(a, b) < 0; };
    // The sort is skipped when the entries are already in order; stable_sort keeps equal entries
    // in the order given.
    if (!std::is_sorted(entries.begin(), entries.end(), less))
        std::stable_sort(entries.begin(), entries.end(), less);
}

SyncEntryWalk::SyncEntryWalk(std::vector<const Entries*> lists, Compare compare)
    : m_compare(std::move(compare)) {
    for (const Entries* entries : lists) {
        m_cursors.push_back({entries});
        m_total += static_cast<int>(entries->size());
    }
}

bool SyncEntryWalk::SmallestHead(size_t& list, size_t& index) const {
    bool found = false;
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        const Cursor& cursor = m_cursors[i];
        if (cursor.head >= cursor.entries->size())
            continue;
        // Strict less keeps the earliest list among equal heads.
        if (!found ||
            m_compare((*cursor.entries)[cursor.head], (*m_cursors[list].entries)[m_cursors[list].head]) < 0) {
            list = i;
            index = cursor.head;
            found = true;
        }
    }
    return found;
}

bool SyncEntryWalk::Next() {
    size_t keyList = 0;
    size_t keyIndex = 0;
    if (!SmallestHead(keyList, keyIndex))
        return false;
    const std::u16string_view key = (*m_cursors[keyList].entries)[keyIndex];
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        Cursor& cursor = m_cursors[i];
        // Every cursor's match is reset, so a list without the key gives an empty span.
        cursor.matchStart = cursor.head;
        while (cursor.head < cursor.entries->size() &&
               ((i == keyList && cursor.head == keyIndex) || m_compare((*cursor.entries)[cursor.head], key) == 0))
            ++cursor.head;
        m_passed += static_cast<int>(cursor.head - cursor.matchStart);
    }
    return true;
}

std::span<const std::u16string_view> SyncEntryWalk::Matches(int list) const {
    // at() throws std::out_of_range for a list index outside the walk.
    const Cursor& cursor = m_cursors.at(static_cast<size_t>(list));
    return {cursor.entries->data() + cursor.matchStart, cursor.head - cursor.matchStart};
}

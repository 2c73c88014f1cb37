#include "sync/WalkList.h"

#include <optional>

void WalkList::Add(std::u16string_view kept, std::u16string_view text) {
    m_entries.push_back(kept.empty() ? m_copies.Keep(text) : kept);
}

namespace {

// The text equal to `entry` among the entries of `others` that compare equal to it, from `from` on.
std::optional<std::u16string_view> SameText(const SyncEntryWalk::Entries& others, size_t from,
                                            std::u16string_view entry, const SyncEntryWalk::Compare& compare) {
    for (size_t i = from; i < others.size() && compare(others[i], entry) == 0; ++i) {
        if (others[i] == entry)
            return others[i];
    }
    return std::nullopt;
}

} // namespace

void WalkList::ShareTextsWith(const WalkList& other, const SyncEntryWalk::Compare& compare) {
    const SyncEntryWalk::Entries& others = other.m_entries;
    TextStore ownCopies;
    size_t from = 0;
    for (std::u16string_view& entry : m_entries) {
        while (from < others.size() && compare(others[from], entry) < 0)
            ++from;
        const std::optional<std::u16string_view> same = SameText(others, from, entry, compare);
        entry = same ? *same : ownCopies.Keep(entry);
    }
    m_copies = std::move(ownCopies);
}

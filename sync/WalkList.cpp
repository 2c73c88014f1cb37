/*
 * Stores the kept view directly, copying `text` into the store only when no kept view is given.
 */
#include "sync/WalkList.h"

void WalkList::Add(std::u16string_view kept, std::u16string_view text) {
    m_entries.push_back(kept.empty() ? m_copies.Keep(text) : kept);
}

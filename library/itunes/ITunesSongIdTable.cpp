/*
 * Holds one song pointer per database id in a linearly probed table: HomeOf gives the starting
 * slot, SlotOf walks forward to the song or to the first empty slot, and EraseSlot shifts later
 * songs back rather than leaving markers. Every lookup needs an allocated table; Find and Replace
 * check for one, and AddFirst reserves one first.
 */
#include "library/itunes/ITunesSongIdTable.h"

#include "library/itunes/ITunesSong.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr size_t kFewestSlots = 16;

} // namespace

void ITunesSongIdTable::Reserve(size_t count) {
    // Growth keeps the table at most half full, so a probe always meets an empty slot. The first
    // song ever gives 16 slots, and with 16 slots a count of 9 asks for bit_ceil(18) = 32. The
    // table never shrinks here.
    if (2 * count > m_slots.size())
        Rehash(std::bit_ceil(std::max(kFewestSlots, 2 * count)));
}

// Fibonacci hashing spreads ids that count up one by one over the whole table.
size_t ITunesSongIdTable::HomeOf(uint32_t databaseID) const {
    return static_cast<size_t>((uint64_t{databaseID} * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

size_t ITunesSongIdTable::SlotOf(uint32_t databaseID) const {
    const size_t mask = m_slots.size() - 1;
    size_t slot = HomeOf(databaseID);
    while (m_slots[slot] && m_slots[slot]->GetDatabaseID() != databaseID)
        slot = (slot + 1) & mask;
    return slot;
}

ITunesSong* ITunesSongIdTable::Find(uint32_t databaseID) const {
    return m_slots.empty() ? nullptr : m_slots[SlotOf(databaseID)];
}

void ITunesSongIdTable::AddFirst(ITunesSong* song) {
    // Reserve runs before the slot reference is taken, because a rehash would leave that reference
    // pointing into the old vector.
    Reserve(m_count + 1);
    ITunesSong*& slot = m_slots[SlotOf(song->GetDatabaseID())];
    if (slot)
        return;
    slot = song;
    ++m_count;
}

void ITunesSongIdTable::Replace(const ITunesSong* song, ITunesSong* next) {
    if (m_slots.empty())
        return;
    const size_t slot = SlotOf(song->GetDatabaseID());
    if (m_slots[slot] != song)
        return;
    if (next)
        m_slots[slot] = next;
    else
        EraseSlot(slot);
}

// Songs after the freed slot move back into it where their probe passes it, so that no search stops
// short at a hole.
void ITunesSongIdTable::EraseSlot(size_t slot) {
    const size_t mask = m_slots.size() - 1;
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
        const size_t home = HomeOf(m_slots[next]->GetDatabaseID());
        // The song moves when the hole lies on its probe path. With mask 15, a hole at 3 and a
        // song at 5, home 2 gives 3 >= 2, so the song moves. Home 4 gives 1 < 2, so it stays.
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = nullptr;
    --m_count;
}

void ITunesSongIdTable::Rehash(size_t slots) {
    std::vector<ITunesSong*> old = std::exchange(m_slots, std::vector<ITunesSong*>(slots, nullptr));
    for (ITunesSong* song : old) {
        if (song)
            m_slots[SlotOf(song->GetDatabaseID())] = song;
    }
}

void ITunesSongIdTable::Clear() {
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_count = 0;
}

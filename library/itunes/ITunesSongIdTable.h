#pragma once
// The first song of each database id, found by the id: an open table of song pointers whose key is read
// from the song itself, a pointer's room a slot instead of a node a song.

#include <cstddef>
#include <cstdint>
#include <vector>

class ITunesSong;

class ITunesSongIdTable {
public:
    void Reserve(size_t count);
    ITunesSong* Find(uint32_t databaseID) const;
    // Keeps the song unless a song of its id is there already.
    void AddFirst(ITunesSong* song);
    // The song, if it is the one kept for its id, gives way to `next` (a song of the same id), or to none.
    void Replace(const ITunesSong* song, ITunesSong* next);
    void Clear();

private:
    size_t HomeOf(uint32_t databaseID) const;
    // The slot holding the song of that id, or the empty slot where it would go.
    size_t SlotOf(uint32_t databaseID) const;
    void Rehash(size_t slots);
    void EraseSlot(size_t slot);

    std::vector<ITunesSong*> m_slots; // a power of two in size, at most half full
    size_t m_count = 0;
};

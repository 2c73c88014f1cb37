#include "library/ipod/ITunesDBTitleTable.h"

#include <algorithm>

namespace {

// Spreads every bit of a key over the high bits, which choose the home cell.
uint64_t Mixed(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ull;
    key ^= key >> 33;
    return key;
}

} // namespace

void ITunesDBTitleTable::Clear() {
    m_cells.clear();
    m_size = 0;
}

size_t ITunesDBTitleTable::Home(uint64_t key) const {
    // The table need not be a power of two long: the high bits scale to its length.
    return static_cast<size_t>((static_cast<unsigned __int128>(Mixed(key)) * m_cells.size()) >> 64);
}

void ITunesDBTitleTable::Reserve(size_t count, const KeyOf& keyOf) {
    if (!Fits(count))
        Rehash(count + count / 2 + 1, keyOf);
}

void ITunesDBTitleTable::Rehash(size_t cellCount, const KeyOf& keyOf) {
    std::vector<uint32_t> old(cellCount, kEmpty);
    old.swap(m_cells);
    for (const uint32_t place : old) {
        if (place != kEmpty)
            Put(place, keyOf);
    }
}

void ITunesDBTitleTable::Put(uint32_t place, const KeyOf& keyOf) {
    size_t cell = Home(keyOf(place));
    while (m_cells[cell] != kEmpty)
        cell = Next(cell);
    m_cells[cell] = place;
}

void ITunesDBTitleTable::Insert(uint32_t place, const KeyOf& keyOf) {
    // Grown to twice what it holds, so that a run of adds rehashes only now and then.
    if (!Fits(m_size + 1))
        Reserve(2 * (m_size + 1), keyOf);
    Put(place, keyOf);
    ++m_size;
}

void ITunesDBTitleTable::Erase(uint32_t place, const KeyOf& keyOf) {
    if (m_cells.empty())
        return;
    size_t hole = Home(keyOf(place));
    while (m_cells[hole] != place) {
        if (m_cells[hole] == kEmpty)
            return;
        hole = Next(hole);
    }
    // Backward shift: a later cell of the run moves into the hole unless its home lies after the hole,
    // so that every place stays reachable from its home without gaps and without tombstones.
    const auto distance = [this](size_t from, size_t to) {
        return (to + m_cells.size() - from) % m_cells.size();
    };
    for (size_t cell = Next(hole); m_cells[cell] != kEmpty; cell = Next(cell)) {
        if (distance(Home(keyOf(m_cells[cell])), cell) >= distance(hole, cell)) {
            m_cells[hole] = m_cells[cell];
            hole = cell;
        }
    }
    m_cells[hole] = kEmpty;
    --m_size;
}

std::vector<uint32_t> ITunesDBTitleTable::Find(uint64_t key, const KeyOf& keyOf) const {
    std::vector<uint32_t> places;
    if (m_cells.empty())
        return places;
    for (size_t cell = Home(key); m_cells[cell] != kEmpty; cell = Next(cell)) {
        if (keyOf(m_cells[cell]) == key)
            places.push_back(m_cells[cell]);
    }
    std::sort(places.begin(), places.end());
    return places;
}

#pragma once
// The places of a track list by the key of their titles: an open-addressing table with linear probing
// whose cells hold only place numbers (four bytes each), the list keeping each place's key. Tracks of
// one title are found without a node, a vector or a hash-map entry of their own.

#include <cstdint>
#include <functional>
#include <vector>

class ITunesDBTitleTable {
public:
    // The key a place was inserted with; it must not change while the place is in the table.
    using KeyOf = std::function<uint64_t(uint32_t place)>;

    void Clear();
    // Room for `count` places without growing.
    void Reserve(size_t count, const KeyOf& keyOf);
    void Insert(uint32_t place, const KeyOf& keyOf);
    // Nothing happens to a place that is not in the table.
    void Erase(uint32_t place, const KeyOf& keyOf);
    // The places with that key, in ascending order.
    std::vector<uint32_t> Find(uint64_t key, const KeyOf& keyOf) const;

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    bool Fits(size_t count) const { return count * 4 <= m_cells.size() * 3; }
    size_t Home(uint64_t key) const;
    size_t Next(size_t cell) const { return cell + 1 == m_cells.size() ? 0 : cell + 1; }
    void Rehash(size_t cellCount, const KeyOf& keyOf);
    void Put(uint32_t place, const KeyOf& keyOf);

    std::vector<uint32_t> m_cells;
    size_t m_size = 0;
};

/*
 * Checks that SortByEntryKeys, given each item's EntrySortKeyView and a tie comparison, orders
 * random entry lists exactly as std::sort does with CompareEntryKeys followed by the same tie. The
 * generator is seeded with a constant, so each run sees the same lists.
 */
#include "library/entries/EntryKeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// An item to sort: a view into a key kept alive in the test's keys vector, and a number that
// decides the order of items whose keys compare equal.
struct Keyed {
    std::u16string_view entry;
    int tie;
};

// Entries drawn from a few units so that groups share long beginnings, end inside each other, repeat
// and differ in letter case only; `wide` adds units far apart, which the sort cannot deal into buckets.
std::vector<std::u16string> RandomEntries(std::mt19937& random, size_t count, bool wide) {
    const std::u16string units = wide ? u"\\ab?A\u00e9\u4e2d\uffff" : u"\\aBb? ";
    std::uniform_int_distribution<size_t> length(0, 12);
    std::uniform_int_distribution<size_t> unit(0, units.size() - 1);
    std::vector<std::u16string> keys;
    for (size_t i = 0; i < count; ++i) {
        // Every key begins with the same folder text, so the sort must look past a long shared
        // start before keys differ.
        std::u16string key = u"\\Shared\\";
        for (size_t n = length(random); n > 0; --n)
            key += units[unit(random)];
        keys.push_back(key);
    }
    return keys;
}

} // namespace

TEST(EntryKeySortTest, OrdersAsTheKeysCompareAndEqualKeysByTheirTie) {
    std::mt19937 random(7);
    // Counts of 0, 1 and 2 cover the trivial lists; the larger counts give many repeats and shared
    // starts among the random keys.
    for (const size_t count : {0, 1, 2, 31, 33, 500, 5000}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " keys, wide " << wide);
            const std::vector<std::u16string> keys = RandomEntries(random, count, wide);
            std::vector<Keyed> items;
            for (size_t i = 0; i < keys.size(); ++i)
                items.push_back({keys[i], static_cast<int>(keys.size() - i)});
            std::vector<Keyed> expected = items;
            std::sort(expected.begin(), expected.end(), [](const Keyed& a, const Keyed& b) {
                const int order = CompareEntryKeys(a.entry, b.entry);
                return order != 0 ? order < 0 : a.tie < b.tie;
            });
            SortByEntryKeys(
                items, [](const Keyed& item) { return EntrySortKeyView(item.entry); },
                [](const Keyed& a, const Keyed& b) { return a.tie < b.tie; });
            ASSERT_EQ(items.size(), expected.size());
            for (size_t i = 0; i < items.size(); ++i) {
                ASSERT_EQ(items[i].entry, expected[i].entry) << "at " << i;
                ASSERT_EQ(items[i].tie, expected[i].tie) << "at " << i;
            }
        }
    }
}

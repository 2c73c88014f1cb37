#include "library/itunes/ITunesSongIndex.h"

#include "library/itunes/ITunesSong.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

std::unique_ptr<ITunesSong> SongWithID(uint32_t id) {
    auto song = std::make_unique<ITunesSong>();
    song->SetDatabaseID(id);
    return song;
}

} // namespace

// Songs whose ids share a bucket (id % 100) are still told apart; only the index's own songs are freed.
TEST(ITunesSongIndexTest, OwnsItsSongsAndFindsThemById) {
    ITunesSongIndex index;
    ITunesSong* first = index.Add(SongWithID(7));
    ITunesSong* second = index.Add(SongWithID(107));
    index.Add(SongWithID(8));
    EXPECT_EQ(index.GetCount(), 3);
    EXPECT_EQ(index.Find(7), first);
    EXPECT_EQ(index.Find(107), second);
    EXPECT_EQ(index.Find(207), nullptr);

    const ITunesSong stranger;
    index.Remove(&stranger);
    EXPECT_EQ(index.GetCount(), 3);
    index.Remove(first);
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.Find(7), nullptr);
    EXPECT_EQ(index.Find(107), second);
    index.Clear();
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(index.Find(8), nullptr);
}

// Seeded adds and removals, with ids that repeat and ids far apart: after every step each id finds the
// first of its songs still held, in the order they were added, and no other.
TEST(ITunesSongIndexTest, EachIdFindsItsFirstSongThroughAddsAndRemovals) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ITunesSongIndex index;
        std::vector<ITunesSong*> held; // in the order added
        std::vector<uint32_t> ids;
        for (uint32_t id = 0; id < 40; ++id)
            ids.push_back(id % 2 ? id : id << 26); // neighbours, and ids that differ in high bits only
        for (int step = 0; step < 3000; ++step) {
            if (held.empty() || random() % 3 != 0) {
                held.push_back(index.Add(SongWithID(ids[random() % ids.size()])));
            } else {
                const size_t gone = random() % held.size();
                index.Remove(held[gone]);
                held.erase(held.begin() + static_cast<ptrdiff_t>(gone));
            }
            ASSERT_EQ(index.GetCount(), static_cast<int>(held.size()));
            for (const uint32_t id : ids) {
                const auto first = std::find_if(held.begin(), held.end(),
                                                [id](const ITunesSong* song) { return song->GetDatabaseID() == id; });
                ASSERT_EQ(index.Find(id), first == held.end() ? nullptr : *first) << "id " << id << " step " << step;
            }
        }
    }
}

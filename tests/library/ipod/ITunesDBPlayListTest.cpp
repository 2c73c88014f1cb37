// A playlist's items through a long run of removals and additions: whenever they are looked at, they
// are the tracks that stay, in the order they came, a track listed twice gone wholly once removed.

#include "library/ipod/ITunesDBPlayList.h"
#include "library/ipod/ITunesDBTrack.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<const ITunesDBTrack*> Items(const ITunesDBPlayList& list) {
    std::vector<const ITunesDBTrack*> items;
    for (int i = 0; i < list.GetItemCount(); ++i)
        items.push_back(list.GetItem(i).GetTrack());
    return items;
}

} // namespace

TEST(ITunesDBPlayList, ItemsFollowASeededRunOfRemovalsAndAdditions) {
    std::vector<std::unique_ptr<ITunesDBTrack>> tracks;
    for (int i = 0; i < 40; ++i)
        tracks.push_back(std::make_unique<ITunesDBTrack>());
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ITunesDBPlayList list(false);
        std::vector<const ITunesDBTrack*> expected;
        // An item of no track (an id of 0) stays through every removal.
        list.AddItem(nullptr);
        expected.push_back(nullptr);
        for (int step = 0; step < 3000; ++step) {
            ITunesDBTrack* track = tracks[random() % tracks.size()].get();
            switch (random() % 5) {
            case 0:
            case 1:
                list.AddItem(track);
                expected.push_back(track);
                break;
            case 2:
            case 3:
                list.RemoveItemsOf(track);
                std::erase(expected, track);
                break;
            default:
                ASSERT_EQ(Items(list), expected) << "step " << step;
            }
        }
        EXPECT_EQ(Items(list), expected);
        uint64_t itemsLength = 0;
        for (int i = 0; i < list.GetItemCount(); ++i)
            itemsLength += list.GetItem(i).GetTotalLength();
        ITunesDBPlayList empty(false);
        EXPECT_EQ(list.GetTotalLength(), empty.GetTotalLength() + itemsLength);
    }
}

// A playlist's items through a long run of removals and additions: whenever they are looked at, they
// are the tracks that stay, in the order they came, a track listed twice gone wholly once removed.

#include "DatabaseBytes.h"
#include "foundation/AMemFile.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBPlayList.h"
#include "library/ipod/ITunesDBReadContext.h"
#include "library/ipod/ITunesDBTrack.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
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

namespace {

using namespace dbbytes;

constexpr uint32_t kLongItemHeader = 90;
const Bytes kTail(8, 0xEE);

// An item with a longer header whose position object is not its first string object.
Bytes LongItem(uint32_t trackId, uint32_t group, uint32_t position) {
    return Chunk("mhip", kLongItemHeader, {{12, 2}, {20, group}, {24, trackId}},
                 Concat({Opaque(52, Bytes(12, 0xAB)), Position(position)}));
}

// An item of no track, without string objects: written as it was read.
Bytes BareItem() {
    return Chunk("mhip", ITunesDBPlayListItem::kNewHeaderLength, {{20, 77}}, {});
}

// A playlist with bytes of its own behind its items.
Bytes PlayListOf(const std::vector<Bytes>& items) {
    return Chunk("mhyp", ITunesDBPlayList::kNewHeaderLength,
                 {{12, 1}, {16, static_cast<uint32_t>(items.size())}},
                 Concat({Text(1, u"Mix"), Concat(items), kTail}));
}

Bytes Written(const ITunesDBPlayList& list) {
    AMemFile stream;
    uint32_t groupCounter = 0;
    EXPECT_EQ(0, ITunesDBOutput::WriteTo(stream, [&](ITunesDBOutput& output) {
                  return list.Write(output, groupCounter);
              }));
    return Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

struct Source {
    const char* name;
    bool fromStream;
};

class ITunesDBPlayListRead : public ::testing::TestWithParam<Source> {
protected:
    // From a stream the playlist keeps bytes of its own: the stream's bytes are gone once it is read.
    int Read(ITunesDBPlayList& list, const Bytes& bytes) {
        const ITunesDBReadContext context;
        if (!GetParam().fromStream) {
            ITunesDBInput input(std::span<const uint8_t>(bytes.data(), bytes.size()));
            return list.Read(input, bytes.size(), context);
        }
        const Bytes streamBytes = bytes;
        AMemFile stream(streamBytes.data(), static_cast<uint32_t>(streamBytes.size()));
        ITunesDBInput input(stream);
        return list.Read(input, streamBytes.size(), context);
    }
};

// Items as read and an item made new are written in their order, each with its track's id, the next
// group number and its place, through a removal that moves the items behind it.
TEST_P(ITunesDBPlayListRead, ReadItemsAndANewOneAreWrittenInOrder) {
    const Bytes bytes = PlayListOf({Item(5, 1, 9), LongItem(6, 1, 9), BareItem()});
    ITunesDBPlayList list(false);
    ASSERT_EQ(0, Read(list, bytes));
    EXPECT_EQ(bytes.size(), list.GetTotalLength());

    std::vector<std::unique_ptr<ITunesDBTrack>> tracks;
    for (const uint32_t id : {11u, 12u, 13u}) {
        tracks.push_back(std::make_unique<ITunesDBTrack>());
        tracks.back()->SetTrackId(id);
    }
    list.BindItems([&tracks](uint32_t trackId) { return tracks.at(trackId - 5).get(); });
    list.AddItem(tracks[2].get());

    ASSERT_EQ(4, list.GetItemCount());
    const uint32_t ids[] = {5, 6, 0, 0};
    const uint32_t stringCounts[] = {1, 2, 0, 1};
    const ITunesDBTrack* bound[] = {tracks[0].get(), tracks[1].get(), nullptr, tracks[2].get()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ids[i], list.GetItem(i).GetTrackId());
        EXPECT_EQ(stringCounts[i], list.GetItem(i).GetStringCount());
        EXPECT_EQ(bound[i], list.GetItem(i).GetTrack());
    }
    EXPECT_EQ(PlayListOf({Item(11, 2, 0), LongItem(12, 3, 1), BareItem(), Item(13, 4, 3)}), Written(list));

    list.RemoveItemsOf(tracks[0].get());
    EXPECT_EQ(PlayListOf({LongItem(12, 2, 0), BareItem(), Item(13, 3, 2)}), Written(list));
}

INSTANTIATE_TEST_SUITE_P(Sources, ITunesDBPlayListRead,
                         ::testing::Values(Source{"Buffer", false}, Source{"Stream", true}),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

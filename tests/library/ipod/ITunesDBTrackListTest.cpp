// The track list through a seeded run of adds, removals and retitles, checked after every step against
// a plain model (a map by handle, titles compared by a scan); and a list changed so is written as the
// tracks that stay, in their order, renumbered.

#include "library/ipod/ITunesDBTrackList.h"

#include "DatabaseBytes.h"
#include "foundation/AMemFile.h"
#include "foundation/TextUnits.h"
#include "library/entries/FileNameRule.h"
#include "library/ipod/ITunesDBHeader.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBReadContext.h"
#include "support/AStringPrinting.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace dbbytes;

namespace {

std::u16string FoldedAZ(const AString& text) {
    std::u16string folded;
    for (const char16_t c : text.GetCString())
        folded.push_back(FoldedToLowerAZ(c));
    return folded;
}

// A title in the bucket of `title` that is no other spelling of it.
AString TitleSharingTheBucketOf(const AString& title) {
    for (int i = 0; i < 10000; ++i) {
        const AString other(("T" + std::to_string(i)).c_str());
        if (NameChecksum(other) % ITunesDBTrackList::kBucketCount ==
            NameChecksum(title) % ITunesDBTrackList::kBucketCount)
            return other;
    }
    ADD_FAILURE() << "no title shares the bucket";
    return AString();
}

// What the list should answer: each track under the title it was placed with, in handle order.
class TrackListModel {
public:
    void Place(ITunesDBTrack& track) {
        m_tracks[track.GetHandle()] = {&track, track.GetTitle(), track.GetTitleChecksum()};
    }
    void Forget(const ITunesDBTrack& track) { m_tracks.erase(track.GetHandle()); }

    void Check(const ITunesDBTrackList& list, const std::vector<uint64_t>& handles,
               const std::vector<AString>& titles) const {
        EXPECT_EQ(static_cast<int>(m_tracks.size()), list.GetCount());
        std::vector<ITunesDBTrack*> visited;
        list.ForEachTrack([&visited](ITunesDBTrack& track) { visited.push_back(&track); });
        std::vector<ITunesDBTrack*> expected;
        for (const auto& [handle, placed] : m_tracks)
            expected.push_back(placed.track);
        EXPECT_EQ(expected, visited);
        for (const uint64_t handle : handles) {
            const auto found = m_tracks.find(handle);
            EXPECT_EQ(found == m_tracks.end() ? nullptr : found->second.track, list.FindByHandle(handle))
                << handle;
        }
        for (const AString& title : titles) {
            const uint32_t checksum = NameChecksum(title);
            EXPECT_EQ(Titled(checksum, title), list.GetTitled(checksum, title)) << title.ToUtf8();
        }
    }

private:
    struct Placed {
        ITunesDBTrack* track;
        AString title;
        uint32_t checksum;
    };

    std::vector<ITunesDBTrack*> Titled(uint32_t checksum, const AString& title) const {
        std::vector<ITunesDBTrack*> tracks;
        for (const auto& [handle, placed] : m_tracks) {
            if (FoldedAZ(placed.title) == FoldedAZ(title) &&
                placed.checksum % ITunesDBTrackList::kBucketCount ==
                    checksum % ITunesDBTrackList::kBucketCount)
                tracks.push_back(placed.track);
        }
        return tracks;
    }

    std::map<uint64_t, Placed> m_tracks;
};

std::unique_ptr<ITunesDBTrack> Titled(const AString& title) {
    auto track = std::make_unique<ITunesDBTrack>();
    track->SetTitle(title);
    return track;
}

} // namespace

// Adds outweigh removals at first, then removals (so that most places empty out, again and again), then
// they are even. Titles differ only in case (A to Z, and beyond it), repeat, or share another's bucket;
// some tracks come made before those already added, and some are retitled behind the list's back.
TEST(ITunesDBTrackList, AnswersLikeAMapAndAScanThroughASeededRun) {
    const AString song("Song");
    const std::vector<AString> titles = {song,
                                         AString("song"),
                                         AString("SONG"),
                                         AString("Intro"),
                                         AString("\xC3\x89lan"),
                                         AString("\xC3\xA9lan"),
                                         AString(""),
                                         TitleSharingTheBucketOf(song)};
    const ITunesDBTrack outsider;
    for (const unsigned seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto anyTitle = [&] { return titles[random() % titles.size()]; };
        // Made before anything is added: their handles are lower than those of every track added later.
        std::vector<std::unique_ptr<ITunesDBTrack>> early;
        for (int i = 0; i < 12; ++i)
            early.push_back(Titled(anyTitle()));
        ITunesDBTrackList list;
        TrackListModel model;
        std::vector<ITunesDBTrack*> live;
        std::vector<uint64_t> handles{outsider.GetHandle()};
        const auto add = [&](std::unique_ptr<ITunesDBTrack> track) {
            handles.push_back(track->GetHandle());
            ITunesDBTrack* added = list.Add(std::move(track));
            model.Place(*added);
            live.push_back(added);
        };
        for (int step = 0; step < 900 && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE(step);
            const int addWeight = step < 300 ? 6 : step < 600 ? 2 : 4;
            const unsigned roll = random() % 12;
            const size_t any = live.empty() ? 0 : random() % live.size();
            if (live.empty() || roll < static_cast<unsigned>(addWeight)) {
                if (!early.empty() && random() % 8 == 0) {
                    add(std::move(early.back()));
                    early.pop_back();
                } else {
                    add(Titled(anyTitle()));
                }
            } else if (roll < 8) {
                model.Forget(*live[any]);
                list.Remove(live[any]);
                live.erase(live.begin() + static_cast<ptrdiff_t>(any));
            } else if (roll < 10) {
                list.SetTitle(*live[any], anyTitle());
                model.Place(*live[any]);
            } else if (roll < 11) {
                live[any]->SetTitle(anyTitle());
            } else {
                // A track the list does not hold is neither removed nor retitled.
                list.Remove(&outsider);
                list.SetTitle(const_cast<ITunesDBTrack&>(outsider), song);
                EXPECT_EQ(AString(""), outsider.GetTitle());
            }
            model.Check(list, handles, titles);
        }
    }
}

// Tracks removed (their places left empty), one retitled and one added: the list is written as the tracks
// that stay, in their order, numbered anew, the new one last.
TEST(ITunesDBTrackList, WritesTheTracksThatStayInTheirOrder) {
    std::vector<TrackFields> fields;
    for (uint32_t i = 0; i < 12; ++i) {
        const std::u16string n = AString(std::to_string(i).c_str()).GetCString();
        fields.push_back({i + 1, u"Title " + n, u"Artist", u"Album", u"Rock",
                          u":iPod_Control:Music:F00:T" + n + u".mp3", 1000 + i});
    }
    std::vector<Bytes> tracks;
    for (const TrackFields& track : fields)
        tracks.push_back(Track(track));
    const Bytes database = Database(15, {DataSet(1, TrackList(tracks))});
    ITunesDBHeader root;
    AMemFile read(database.data(), static_cast<uint32_t>(database.size()));
    ITunesDBReadContext context;
    ASSERT_EQ(0, root.Read(read, context));
    ITunesDBTrackList& list = *root.GetTrackList();
    std::vector<ITunesDBTrack*> held;
    list.ForEachTrack([&held](ITunesDBTrack& track) { held.push_back(&track); });
    ASSERT_EQ(fields.size(), held.size());

    const std::vector<size_t> removed = {0, 2, 3, 5, 7};
    for (const size_t i : removed)
        list.Remove(held[i]);
    list.SetTitle(*held[4], AString("Renamed"));
    TrackFields added = {0, u"Added", u"Other", u"", u"", u":iPod_Control:Music:F01:NEW.mp3", 5000};
    const Bytes addedBytes = Track(added);
    ITunesDBInput input{std::span<const uint8_t>(addedBytes)};
    auto track = std::make_unique<ITunesDBTrack>();
    ASSERT_EQ(0, track->Read(input, addedBytes.size()));
    list.Add(std::move(track));

    std::vector<TrackFields> staying;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (std::find(removed.begin(), removed.end(), i) == removed.end())
            staying.push_back(fields[i]);
    }
    staying[1].title = u"Renamed";
    staying.push_back(added);
    std::vector<Bytes> expected;
    for (size_t i = 0; i < staying.size(); ++i) {
        staying[i].id = static_cast<uint32_t>(i + 1);
        expected.push_back(Track(staying[i]));
    }
    AMemFile written;
    ASSERT_EQ(0, root.Write(written));
    EXPECT_EQ(Database(15, {DataSet(1, TrackList(expected))}),
              Bytes(written.GetBuffer(), written.GetBuffer() + written.GetSize()));
}

#pragma once
// "mhlt": the tracks of the data set of type 1, in the order they were read and added, and in 100
// buckets by title checksum (each bucket in that order too). A bucket is looked into by title, so that
// finding a song reads the few tracks of its title, not a hundredth of the iPod.

#include "library/ipod/ITunesDBChunkFrame.h"
#include "library/ipod/ITunesDBTitleTable.h"
#include "library/ipod/ITunesDBTrack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ITunesDBInput;
class ITunesDBOutput;
struct ITunesDBReadContext;

class ITunesDBTrackList {
public:
    static constexpr int kBucketCount = 100;
    static constexpr uint32_t kKnownLength = 12;
    static constexpr uint32_t kNewHeaderLength = 92;
    static constexpr uint32_t kCountOffset = 8;

    ITunesDBTrackList();

    int Read(ITunesDBInput& input, uint64_t parentEnd, const ITunesDBReadContext& context);
    // Tracks in the order they were read and added: the iPod's own files (play counts, playlists made
    // on the device) name tracks by their place in the database, so a save must not reorder them.
    int Write(ITunesDBOutput& output) const;
    uint64_t GetTotalLength() const;

    int GetCount() const { return m_count; }
    // The tracks of the bucket of `checksum` whose title may be `title` but for the letter case of A to
    // Z (a few others may come with them), in bucket order: all of the bucket a song of that title can
    // match.
    std::vector<ITunesDBTrack*> GetTitled(uint32_t checksum, const AString& title) const;
    // Every track in the order in which they are written.
    void ForEachTrack(const std::function<void(ITunesDBTrack&)>& visit) const;
    ITunesDBTrack* FindByHandle(uint64_t handle) const;

    ITunesDBTrack* Add(std::unique_ptr<ITunesDBTrack> track);
    void Remove(const ITunesDBTrack* track);
    // Retitles a track of the list; it moves to the bucket of its new title.
    void SetTitle(ITunesDBTrack& track, const AString& title);
    // Ids 1 to N in the order they are written.
    void Renumber();

private:
    // A track's place in the list. A removed track leaves its place empty but for its handle, so that
    // the places stay in handle order and no other place moves; more than half of them empty are let go.
    // A place in use asks its track for the handle.
    struct Place {
        std::unique_ptr<ITunesDBTrack> track;
        // While the track is here, the key of the title it had when it was placed (its title may change
        // behind the list); once it is removed, its handle.
        uint64_t titleKeyOrHandle;

        uint64_t Handle() const { return track ? track->GetHandle() : titleKeyOrHandle; }
    };
    // Sixteen bytes: a list of tens of thousands of tracks holds one for each.
    static_assert(sizeof(Place) == 16);

    void Clear();
    // The place of that handle, or of the handle after it.
    size_t PlaceOf(uint64_t handle) const;
    static constexpr size_t kNoPlace = SIZE_MAX;

    // The place of a track of the list, or kNoPlace.
    size_t PlaceOf(const ITunesDBTrack& track) const;
    void MakeRoomForOneMore();
    void DropEmptyPlaces();
    void IndexTitles();
    ITunesDBTitleTable::KeyOf TitleKeys() const;

    ITunesDBChunkFrame m_frame;
    // In handle order, which is the order in which tracks are read and added.
    std::vector<Place> m_places;
    ITunesDBTitleTable m_titles;
    int m_count = 0;
};

#pragma once
// "mhlt": the tracks of the data set of type 1, in the order they were read and added, and in 100
// buckets by title checksum (each bucket in that order too). A bucket is looked into by title, so that
// finding a song reads the few tracks of its title, not a hundredth of the iPod.

#include "library/ipod/ITunesDBChunkFrame.h"
#include "library/ipod/ITunesDBTrack.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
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

    int GetCount() const { return static_cast<int>(m_tracks.size()); }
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
    struct BucketPlace {
        uint32_t bucket;
        ITunesDBTrack* track;
    };

    void Clear();
    void Place(ITunesDBTrack& track);
    // Takes the track out of its bucket; false when it is in none.
    bool Unplace(const ITunesDBTrack& track);

    ITunesDBChunkFrame m_frame;
    // Ordered by handle, which grows in the order tracks are read and added; a removal from a long list
    // moves no other track.
    std::map<uint64_t, std::unique_ptr<ITunesDBTrack>> m_tracks;
    // The buckets, by the folded title a track had when it was placed.
    std::unordered_map<uint64_t, std::vector<BucketPlace>> m_buckets;
};

#pragma once
// The text of each track's and each playlist's entry in the library file as the last save wrote it, so
// that a save renders again only what changed since. A track's entry holds for one revision of its
// record: a record the model changed in any way has a new revision and finds nothing here. Playlists
// change in place, so a playlist's entry keeps what it was made of, for the writer to compare.

#include "platform/itunes/MediaModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace itunesapp {

class LibraryTextCache {
public:
    struct PlaylistText {
        PlaylistRecord playlist; // as it was written
        // The tracks that the playlist's items in the file named, and whether each was one the writer
        // held: an item of a track it did not hold is written as read.
        std::vector<int32_t> readItems;
        std::vector<bool> held;
        std::shared_ptr<const std::string> text;
    };

    // The text kept for the track at this revision, or null.
    std::shared_ptr<const std::string> FindTrack(int32_t trackID, uint64_t revision);
    // Keeps the text in place of the track's last one.
    void KeepTrack(int32_t trackID, uint64_t revision, std::shared_ptr<const std::string> text);
    // What was kept for the playlist, or null.
    const PlaylistText* FindPlaylist(int32_t playlistID);
    // Keeps the text in place of the playlist's last one.
    void KeepPlaylist(int32_t playlistID, PlaylistText text);
    // Forgets the tracks and playlists that nothing asked for since the last call: called before each
    // save, it keeps what the save before wrote.
    void ForgetUnused();
    // Room for the texts of so many tracks, made once rather than grown track by track.
    void ReserveTracks(size_t count) { m_tracks.reserve(count); }

private:
    template <class T> struct Entry {
        T kept;
        bool used = false;
    };
    struct TrackText {
        uint64_t revision = 0;
        std::shared_ptr<const std::string> text;
    };
    template <class T> static void ForgetUnusedOf(std::unordered_map<int32_t, Entry<T>>& entries);

    std::unordered_map<int32_t, Entry<TrackText>> m_tracks;
    std::unordered_map<int32_t, Entry<PlaylistText>> m_playlists;
};

} // namespace itunesapp

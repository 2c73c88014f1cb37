/*
 * Builds one music-application library file per song count for benchmarks. GeneratedTrack fills
 * every field from the index alone. The constructor inserts the tracks and 200 scattered playlists
 * into a model. WriteLibraryFile completes the model and writes it into a new temporary folder. Of
 * caches one instance per size for the rest of the process.
 */
#pragma once
// A generated library file of the music application for the benchmarks: songs with every field the
// clients read, and 200 playlists of 250 songs each.

#include "platform/itunes/LibraryFile.h"
#include "platform/itunes/MediaModel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace benchlibrary {

inline constexpr int kPlaylists = 200;
inline constexpr int kSongsPerPlaylist = 250;
inline constexpr int64_t kFirstDate = 1104537600; // 2005-01-01

// Fields cycle with the index in fixed patterns: for i = 1234 the artist is "Artist 334", the
// album "Album 1234 & Friends", the track number 3 and the year 1994.
inline itunesapp::TrackRecord GeneratedTrack(int i) {
    itunesapp::TrackRecord track;
    // Track ids start at 1000, which the playlist items depend on.
    track.id = 1000 + i;
    track.name = "Title of song number " + std::to_string(i);
    track.artist = "Artist " + std::to_string(i % 900);
    track.album = "Album " + std::to_string(i % 4000) + " & Friends";
    track.genre = i % 3 ? "Rock" : "Jazz";
    // Only every fifth song (i % 5 == 0) has a composer.
    track.composer = i % 5 ? "" : "Composer " + std::to_string(i % 300);
    track.trackNumber = static_cast<uint32_t>(i % 14 + 1);
    track.year = static_cast<uint32_t>(1960 + i % 60);
    track.bitRate = 192;
    track.totalTimeMs = static_cast<uint32_t>(150000 + i % 200000);
    track.size = static_cast<uint64_t>(3000000 + i % 5000000);
    track.modified = kFirstDate + i * 600LL;
    track.added = kFirstDate + i * 700LL;
    track.playedCount = static_cast<uint32_t>(i % 40);
    // Every 40th song has a play count of zero, and such a song has no play date.
    track.played = i % 40 ? kFirstDate + i * 900LL : itunesapp::kNoDate;
    // Ratings step by 20, from 0 to 100.
    track.rating = static_cast<uint32_t>(i % 6 * 20);
    track.persistentID = 0x1000000000000000ull + static_cast<uint64_t>(i);
    track.location = "/home/ann/Music/iTunes/iTunes Music/" + track.artist + "/" + track.album + "/" +
                     std::to_string(track.trackNumber) + " " + track.name + ".mp3";
    return track;
}

// The library file of `model` as the music application writes it, its songs under `musicFolderUrl`.
inline void WriteLibraryFile(const std::string& file, itunesapp::MediaModel& model, const std::string& musicFolderUrl) {
    // The model is completed under the library playlist's name before its text is written.
    model.Complete(itunesapp::kLibraryPlaylistName);
    itunesapp::LibraryHeader header;
    header.musicFolderUrl = musicFolderUrl;
    header.libraryPersistentID = "0123456789ABCDEF";
    std::ofstream(file, std::ios::binary) << itunesapp::WriteLibraryText(header, model, kFirstDate);
}

// One generated library file per size, made once and removed at exit.
class GeneratedLibrary {
public:
    explicit GeneratedLibrary(int songs) {
        char pattern[] = "/tmp/orvantis-bench-XXXXXX";
        // mkdtemp replaces the XXXXXX in the pattern in place and creates the folder.
        m_folder = mkdtemp(pattern);
        itunesapp::MediaModel model;
        for (int i = 0; i < songs; ++i)
            model.InsertTrack(GeneratedTrack(i));
        for (int p = 0; p < kPlaylists; ++p) {
            itunesapp::PlaylistRecord playlist;
            playlist.id = 100 + p;
            playlist.persistentID = 0x2000000000000000ull + static_cast<uint64_t>(p);
            playlist.name = "Playlist " + std::to_string(p);
            for (int s = 0; s < kSongsPerPlaylist; ++s)
                playlist.items.push_back({1000 + (p * 7919 + s * 104729) % songs, 0});
            model.InsertPlaylist(std::move(playlist));
        }
        // The folder must exist before the file stream opens the file inside it.
        std::filesystem::create_directories(m_folder + "/iTunes");
        WriteLibraryFile(File(), model, "file://localhost/home/ann/Music/iTunes/iTunes%20Music/");
    }
    ~GeneratedLibrary() { std::filesystem::remove_all(m_folder); }
    std::string File() const { return m_folder + "/iTunes/iTunes Music Library.xml"; }
    std::string Folder() const { return m_folder; }

    static GeneratedLibrary& Of(int songs) {
        // The map is static, so each size is generated once, and its folder is removed when the
        // map is destroyed at exit.
        static std::map<int, std::unique_ptr<GeneratedLibrary>> libraries;
        // operator[] inserts an empty pointer for a new size, which the check below then fills.
        auto& library = libraries[songs];
        if (!library)
            library = std::make_unique<GeneratedLibrary>(songs);
        return *library;
    }

private:
    std::string m_folder;
};

} // namespace benchlibrary

/*
 * Prepares the session benchmark's three sides in one temporary folder: a library with a small
 * song file per track, a device database listing the same songs with its own copies of the files,
 * and an empty second device. TrackOf and WriteSongFile give both sides the same bytes and
 * modification time for each song, so a sync finds them equal. Sides builds everything in its
 * constructor and reports failure through Ok. EmptyTheSecondPod resets the second device between
 * runs.
 */
#pragma once
// The sides of the session benchmarks: the music application's library of N songs with a small song
// file each, an iPod holding the same songs and an empty second iPod, in a fresh folder removed at
// the end.

#include "FakePodDrive.h"
#include "GeneratedLibrary.h"
#include "GeneratedSongs.h"
#include "foundation/FileOps.h"
#include "library/ipod/ITunesDB.h"
#include "platform/itunes/MediaModel.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace benchsession {

inline constexpr size_t kSongBytes = 2048;
inline constexpr int kPrefsSize = 32;
inline constexpr const char* kFullPodName = "Full iPod";
inline constexpr const char* kEmptyPodName = "Empty iPod";

inline itunesapp::TrackRecord TrackOf(int i, const std::string& folder) {
    itunesapp::TrackRecord track = benchlibrary::GeneratedTrack(i);
    // Songs lie in one folder per artist and are named by their index.
    track.location = folder + "/" + track.artist + "/" + std::to_string(i) + ".mp3";
    // The recorded size is the generated file's real length, so the library entry and the file
    // agree.
    track.size = benchsongs::SongFileBytes(track, kSongBytes).size();
    return track;
}

inline void WriteSongFile(const std::string& file, const itunesapp::TrackRecord& track) {
    benchpod::WriteFile(file, benchsongs::SongFileBytes(track, kSongBytes));
    // The file's time is set to the track's modified time, so a comparison by date sees no change.
    SetFileModTime(AString(file.c_str()), UnixToMacTime(track.modified), false);
}

class Sides {
public:
    Sides(int songs, const std::string& name)
        : m_songs(songs),
          m_folder(
              (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))).string()) {
        // A leftover folder with the same name and process id is cleared first.
        std::filesystem::remove_all(m_folder);
        // The chain short-circuits: a failed side skips the later ones and leaves m_ok false.
        m_ok = WriteLibrary() && WriteFullPod() && WriteEmptyPod();
    }
    ~Sides() { std::filesystem::remove_all(m_folder); }
    Sides(const Sides&) = delete;
    Sides& operator=(const Sides&) = delete;

    std::string MusicFolder() const { return m_folder + "/Music"; }
    std::string DataFolder() const { return m_folder + "/data"; }
    std::string FullPod() const { return m_folder + "/full-pod"; }
    std::string EmptyPod() const { return m_folder + "/empty-pod"; }
    bool Ok() const { return m_ok; }

    // A run's copies are taken back, so that the next run finds the second iPod empty again.
    bool EmptyTheSecondPod() const {
        // The second device is rebuilt from scratch, which drops whatever a run copied onto it.
        std::filesystem::remove_all(EmptyPod());
        return WriteEmptyPod();
    }

private:
    bool WriteLibrary() const {
        const std::string songs = MusicFolder() + "/iTunes/iTunes Music";
        itunesapp::MediaModel model;
        for (int i = 0; i < m_songs; ++i) {
            itunesapp::TrackRecord track = TrackOf(i, songs);
            WriteSongFile(track.location, track);
            model.InsertTrack(std::move(track));
        }
        benchlibrary::WriteLibraryFile(MusicFolder() + "/iTunes/iTunes Music Library.xml", model,
                                       "file://localhost" + songs + "/");
        return true;
    }

    static void WritePrefs(const std::string& root) {
        // The prefs file is 32 zero bytes; WriteDatabase has already created its folder.
        std::ofstream(root + "/iPod_Control/iTunes/iTunesPrefs", std::ios::binary)
            << std::string(kPrefsSize, '\0');
    }

    bool WriteFullPod() const {
        const std::string root = FullPod();
        const AString drive(root.c_str());
        ITunesDB db;
        // An empty database is written and read back, so that tracks are added to a loaded
        // database and then saved.
        if (!benchpod::WriteDatabase(root, 0, kFullPodName) ||
            db.ReadLibrary(&drive, true, nullptr, nullptr) != 0)
            return false;
        WritePrefs(root);
        for (int i = 0; i < m_songs; ++i) {
            const itunesapp::TrackRecord track = TrackOf(i, root);
            const PodSongInfo song = benchsongs::PodSongOf(track, i);
            // The song file is written at the device path from PodSongOf, with the same contents
            // and time as the library's copy of that song.
            WriteSongFile(root + "/" + song.path.ToUtf8(), track);
            if (db.AddTrack(song, nullptr, true) != 0)
                return false;
        }
        return db.Save(&drive) == 0;
    }

    bool WriteEmptyPod() const {
        // With no tracks, nothing else creates the music folder, so it is created here.
        std::filesystem::create_directories(EmptyPod() + "/iPod_Control/Music");
        const bool written = benchpod::WriteDatabase(EmptyPod(), 0, kEmptyPodName);
        WritePrefs(EmptyPod());
        // Only the database write decides success; the prefs write is not checked.
        return written;
    }

    int m_songs;
    std::string m_folder;
    bool m_ok = false;
};

} // namespace benchsession

/*
 * Carries out a user's changes to an iPod through libgpod. Each function puts or removes the
 * song's file on the device and updates the database's tracks and playlists in a callback given to
 * ChangeWithGpod; the callback returns false when no track has the title. Without
 * ORVANTIS_WITH_GPOD, every function returns false and touches nothing.
 */
#include "sync/GpodUserChanges.h"

#ifdef ORVANTIS_WITH_GPOD
#include "foundation/FileOps.h"
#include "library/songlists/TestSongFiles.h"
#include "tools/GpodView.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gpod/itdb.h>
#include <gtest/gtest.h>

namespace {

// Returns the first track in list order whose title matches, so with duplicate titles only that
// one is affected. Tracks with a null title are skipped before the comparison.
Itdb_Track* FindTitle(Itdb_iTunesDB* db, const std::string& title) {
    for (GList* item = db->tracks; item; item = item->next) {
        auto* track = static_cast<Itdb_Track*>(item->data);
        if (track->title && title == track->title)
            return track;
    }
    return nullptr;
}

void WriteSong(const std::string& path, const std::vector<uint8_t>& bytes, int64_t unixTime) {
    WriteSongFile(path, bytes);
    SetFileModTime(AString(path.c_str()), UnixToMacTime(unixTime), false);
}

} // namespace

bool AddSongWithGpod(const std::string& mountPoint, const GpodSong& song, const std::string& folder,
                     const std::string& name, const std::vector<uint8_t>& bytes, int64_t unixTime) {
    // The file is written before the database is opened, so if the database change fails, the file
    // stays on the device with no track naming it.
    WriteSong(mountPoint + "/iPod_Control/Music/" + folder + "/" + name, bytes, unixTime);
    return ChangeWithGpod(mountPoint, [&](Itdb_iTunesDB* db) {
        Itdb_Track* track = itdb_track_new();
        track->title = g_strdup(song.title.c_str());
        track->artist = g_strdup(song.artist.c_str());
        track->album = g_strdup(song.album.c_str());
        track->genre = g_strdup(song.genre.c_str());
        track->filetype = g_strdup("MPEG audio file");
        track->track_nr = song.trackNumber;
        track->size = static_cast<guint32>(bytes.size());
        track->time_modified = static_cast<time_t>(unixTime);
        // libgpod's ipod_path separates folders with colons; it names the same file that was
        // written above.
        track->ipod_path = g_strdup((":iPod_Control:Music:" + folder + ":" + name).c_str());
        itdb_track_add(db, track, -1);
        itdb_playlist_add_track(itdb_playlist_mpl(db), track, -1);
        return true;
    });
}

bool ChangeSongWithGpod(const std::string& mountPoint, const std::string& title,
                        const std::vector<uint8_t>& bytes, int64_t unixTime) {
    return ChangeWithGpod(mountPoint, [&](Itdb_iTunesDB* db) {
        Itdb_Track* track = FindTitle(db, title);
        // itdb_filename_on_ipod gives a newly allocated path, or null if the file is not on the
        // device; either outcome counts as not found.
        gchar* file = track ? itdb_filename_on_ipod(track) : nullptr;
        if (!file)
            return false;
        WriteSong(file, bytes, unixTime);
        g_free(file);
        // Size and modification time are set to match the new bytes and the time written on the
        // file.
        track->size = static_cast<guint32>(bytes.size());
        track->time_modified = static_cast<time_t>(unixTime);
        return true;
    });
}

bool RemoveTrackWithGpod(const std::string& mountPoint, const std::string& title) {
    return ChangeWithGpod(mountPoint, [&](Itdb_iTunesDB* db) {
        Itdb_Track* track = FindTitle(db, title);
        if (!track)
            return false;
        for (GList* item = db->playlists; item; item = item->next)
            itdb_playlist_remove_track(static_cast<Itdb_Playlist*>(item->data), track);
        // The path is taken before itdb_track_remove, which frees the track.
        if (gchar* file = itdb_filename_on_ipod(track)) {
            std::remove(file);
            g_free(file);
        }
        itdb_track_remove(track);
        return true;
    });
}
#else
// Without libgpod built in, nothing is written and every call reports failure.
bool AddSongWithGpod(const std::string&, const GpodSong&, const std::string&, const std::string&,
                     const std::vector<uint8_t>&, int64_t) {
    return false;
}

bool ChangeSongWithGpod(const std::string&, const std::string&, const std::vector<uint8_t>&, int64_t) {
    return false;
}

bool RemoveTrackWithGpod(const std::string&, const std::string&) {
    return false;
}
#endif

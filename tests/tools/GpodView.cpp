/*
 * Builds, reads and changes iPod folders with libgpod, so tests can check a database against a
 * reader and writer that are not the code under test. ReadWithGpod turns a parsed database into a
 * GpodView keyed by track title. MakePodWithGpod and MakeSignedPodWithGpod prepare a fresh iPod.
 * ChangeWithGpod parses, lets a callback edit the database and writes it back, and
 * AddTrackWithGpod uses it to append one track.
 */
#include "GpodView.h"

#include <gpod/itdb.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

GpodView ReadWithGpod(const std::string& mountPoint) {
    GError* error = nullptr;
    // A failed parse fails the test and yields an empty view, so later map lookups in the test
    // fail rather than crash.
    Itdb_iTunesDB* db = itdb_parse(mountPoint.c_str(), &error);
    EXPECT_NE(nullptr, db) << (error ? error->message : "");
    GpodView view;
    if (!db)
        return view;
    for (GList* t = db->tracks; t; t = t->next) {
        auto* track = static_cast<Itdb_Track*>(t->data);
        // itdb_filename_on_ipod allocates the path it returns, so it is released with g_free once
        // copied; a null result is stored as an empty string.
        gchar* file = itdb_filename_on_ipod(track);
        const std::string title = track->title ? track->title : "";
        // Titles are the keys, so of two tracks with the same title only the later one in the
        // track list is kept; a track without a title is stored under "".
        view.files[title] = file ? file : "";
        view.added[title] = track->time_added;
        view.lengthsMs[title] = track->tracklen;
        view.bitRates[title] = track->bitrate;
        g_free(file);
    }
    for (GList* p = db->playlists; p; p = p->next) {
        auto* playList = static_cast<Itdb_Playlist*>(p->data);
        // A playlist's size is the length of its member list.
        view.playLists[playList->name ? playList->name : ""] = static_cast<int>(g_list_length(playList->members));
    }
    itdb_free(db);
    return view;
}

bool MakePodWithGpod(const std::string& mountPoint, const std::string& modelNumber, const std::string& name) {
    GError* error = nullptr;
    const gboolean made = itdb_init_ipod(mountPoint.c_str(), modelNumber.c_str(), name.c_str(), &error);
    EXPECT_TRUE(made) << (error ? error->message : "");
    if (error)
        g_error_free(error);
    return made;
}

bool MakeSignedPodWithGpod(const std::string& mountPoint, const std::string& modelNumber, const std::string& name) {
    const std::filesystem::path device = std::filesystem::path(mountPoint) / "iPod_Control" / "Device";
    std::filesystem::create_directories(device);
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
    // before libgpod reads SysInfo.
    std::ofstream(device / "SysInfo") << "ModelNumStr: " << modelNumber << "\nFirewireGuid: 0x000A2700138A422D\n";
    return MakePodWithGpod(mountPoint, modelNumber, name);
}

bool ChangeWithGpod(const std::string& mountPoint, const std::function<bool(Itdb_iTunesDB*)>& change) {
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(mountPoint.c_str(), &error);
    EXPECT_NE(nullptr, db) << (error ? error->message : "");
    // g_clear_error frees the error and resets the pointer to null, so it can be passed to
    // itdb_write again.
    g_clear_error(&error);
    if (!db)
        return false;
    bool written = change(db);
    if (written) {
        written = itdb_write(db, &error);
        EXPECT_TRUE(written) << (error ? error->message : "");
        g_clear_error(&error);
    }
    itdb_free(db);
    return written;
}

bool AddTrackWithGpod(const std::string& mountPoint, const std::string& title, const std::string& location) {
    // The lambda always returns true, so the new track is always written. Position -1 appends the
    // track both to the database and to the master playlist.
    return ChangeWithGpod(mountPoint, [&](Itdb_iTunesDB* db) {
        Itdb_Track* track = itdb_track_new();
        track->title = g_strdup(title.c_str());
        track->artist = g_strdup("Artist");
        track->album = g_strdup("Album");
        track->genre = g_strdup("Rock");
        track->ipod_path = g_strdup(location.c_str());
        itdb_track_add(db, track, -1);
        itdb_playlist_add_track(itdb_playlist_mpl(db), track, -1);
        return true;
    });
}

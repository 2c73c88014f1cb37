// libgpod, an independent reader of iPod databases, reads what the iPod's song list wrote: a song copied
// into a music folder is a track whose file it finds, a deleted song is gone, and the playlists stay.
#include "GpodView.h"
#include "foundation/AProgress.h"
#include "foundation/AString.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDB.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/TestSongFiles.h"
#include "library/tags/SongFields.h"
#include "library/tools/HeadlessToolActionPresenter.h"
#include "library/tools/LibraryTools.h"
#include "support/MountedTmpfs.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gpod/itdb.h>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

size_t FileCount(const std::string& folder) {
    size_t count = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        count += item.is_regular_file() ? 1 : 0;
    return count;
}

// Counts the times a file of that name is put in place in a folder by a rename (as the iPod's database
// is saved), from its making on.
class PlacementCounter {
public:
    PlacementCounter(const std::string& folder, std::string name)
        : m_fd(inotify_init1(IN_NONBLOCK)), m_name(std::move(name)) {
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO), 0) << folder;
    }
    ~PlacementCounter() { close(m_fd); }
    PlacementCounter(const PlacementCounter&) = delete;
    PlacementCounter& operator=(const PlacementCounter&) = delete;

    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                m_count += event->len > 0 && m_name == event->name ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    std::string m_name;
    int m_count = 0;
};

Itdb_Track* AddGpodTrack(Itdb_iTunesDB* db, const char* title, const char* location) {
    Itdb_Track* track = itdb_track_new();
    track->title = g_strdup(title);
    track->artist = g_strdup("Artist");
    track->album = g_strdup("Album");
    track->genre = g_strdup("Rock");
    track->ipod_path = g_strdup(location);
    itdb_track_add(db, track, -1);
    itdb_playlist_add_track(itdb_playlist_mpl(db), track, -1);
    return track;
}

TEST(ADirPodDBWithGpod, ItFindsTheCopiedSongAndLosesTheDeletedOne) {
    TempDir drive;
    std::filesystem::create_directories(drive.File("iPod_Control/iTunes"));
    WriteSongFile(drive.File("iPod_Control/Music/F00/ZETA.mp3"), MakeMp3(SongTags("Rock", "Artist", "Album", "Zeta")));
    WriteSongFile(drive.File("iPod_Control/Music/F01/KEEP.mp3"), MakeMp3(SongTags("Rock", "Artist", "Album", "Kept")));
    Itdb_iTunesDB* db = itdb_new();
    Itdb_Playlist* master = itdb_playlist_new("My iPod", FALSE);
    itdb_playlist_set_mpl(master);
    itdb_playlist_add(db, master, -1);
    AddGpodTrack(db, "Zeta", ":iPod_Control:Music:F00:ZETA.mp3");
    Itdb_Track* kept = AddGpodTrack(db, "Kept", ":iPod_Control:Music:F01:KEEP.mp3");
    Itdb_Playlist* favourites = itdb_playlist_new("Favourites", FALSE);
    itdb_playlist_add(db, favourites, -1);
    itdb_playlist_add_track(favourites, kept, -1);
    GError* error = nullptr;
    ASSERT_TRUE(itdb_write_file(db, drive.File("iPod_Control/iTunes/iTunesDB").c_str(), &error));
    itdb_free(db);

    ADirPodDB list;
    const AString root(drive.Path());
    ASSERT_EQ(0, list.Open(&root, 0, nullptr));
    list.Sort(1);
    const std::string song = drive.File("new.mp3");
    WriteSongFile(song, MakeMp3(SongTags("Jazz", "Band", "Live", "Brand New")));
    ASSERT_EQ(0, list.AddSong(AString(song), nullptr));
    ASSERT_EQ(0, list.DeleteFile(AString("\\Rock\\Artist\\Album\\Zeta\\mp3"), 0, 0));
    ASSERT_EQ(0, list.SaveDatabase());

    const GpodView view = ReadWithGpod(drive.Path());
    ASSERT_EQ(2u, view.files.size());
    EXPECT_EQ(drive.File("iPod_Control/Music/F01/KEEP.mp3"), view.files.at("Kept"));
    const std::string copy = view.files.at("Brand New");
    EXPECT_TRUE(copy.starts_with(drive.File("iPod_Control/Music/F"))) << copy;
    EXPECT_TRUE(std::filesystem::exists(copy)) << copy;
    EXPECT_EQ((std::map<std::string, int>{{"My iPod", 2}, {"Favourites", 1}}), view.playLists);
}

// A save killed midway leaves its temporary beside the database; a run with nothing to save must not
// leave it there for good. One that a writer still claims stays.
TEST(ADirPodDBWithGpod, TakingTheIPodSweepsATemporaryThatAKilledSaveLeft) {
    TempDir drive;
    ASSERT_TRUE(MakePodWithGpod(drive.Path(), "MA147", "Killed"));
    const std::string stale = drive.File("iPod_Control/iTunes/.iTunesDB.orvantis-Ab12Cd.tmp");
    const std::string claimed = drive.File("iPod_Control/iTunes/.iTunesSD.orvantis-Xy34Zw.tmp");
    std::ofstream(stale) << "old database";
    std::ofstream(claimed) << "being written";
    const int writer = open(claimed.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, flock(writer, LOCK_EX));

    ADirPodDB list;
    const AString root(drive.Path());
    ASSERT_EQ(0, list.Open(&root, 0, nullptr));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(claimed));
    close(writer);
}

// libgpod signs the database of this model; a database written back with its old hash would be refused
// by the iPod, so nothing is changed: no copy, no removal, no save, and the log names the model.
TEST(ADirPodDBWithGpod, ASignedDatabaseIsLeftAsItWas) {
    TempDir drive;
    ASSERT_TRUE(MakeSignedPodWithGpod(drive.Path(), "MB029", "Signed"));
    WriteSongFile(drive.File("iPod_Control/Music/F00/ZETA.mp3"), MakeMp3(SongTags("Rock", "Artist", "Album", "Zeta")));
    ASSERT_TRUE(AddTrackWithGpod(drive.Path(), "Zeta", ":iPod_Control:Music:F00:ZETA.mp3"));
    const std::string database = drive.File("iPod_Control/iTunes/iTunesDB");
    const std::vector<char> signedBytes = FileBytes(database);
    const std::string temporary = drive.File("iPod_Control/iTunes/.iTunesDB.orvantis-Ab12Cd.tmp");
    std::ofstream(temporary) << "not ours to sweep here";
    const std::string song = drive.File("new.mp3");
    WriteSongFile(song, MakeMp3(SongTags("Jazz", "Band", "Live", "Brand New")));

    AProgress progress;
    ADirPodDB list(&progress);
    const AString root(drive.Path());
    ASSERT_EQ(0, list.Open(&root, 0, nullptr));
    list.Sort(1);
    EXPECT_EQ(kErrorSignedDatabase, list.AddSong(AString(song), nullptr));
    EXPECT_EQ(kErrorSignedDatabase, list.DeleteFile(AString("\\Rock\\Artist\\Album\\Zeta\\mp3"), 0, 0));
    EXPECT_EQ(0, list.SaveDatabase());
    ITunesDB direct;
    ASSERT_EQ(0, direct.ReadLibrary(&root, true, nullptr, nullptr));
    EXPECT_EQ(kErrorSignedDatabase, direct.Save(nullptr));

    EXPECT_EQ(signedBytes, FileBytes(database));
    EXPECT_TRUE(std::filesystem::exists(temporary));
    EXPECT_EQ(1u, FileCount(drive.File("iPod_Control/Music")));
    EXPECT_TRUE(std::filesystem::exists(drive.File("iPod_Control/Music/F00/ZETA.mp3")));
    const std::string log = progress.PendingLog().ToUtf8();
    EXPECT_NE(std::string::npos, log.find("signed database of the iPod model B029")) << log;
    EXPECT_EQ(1u, ReadWithGpod(drive.Path()).files.size());

    // A SysInfo that names no model (as a Shuffle's may) leaves the iPod to be told by its name.
    std::ofstream(drive.File("iPod_Control/Device/SysInfo")) << "FirewireGuid: 0x000A2700138A422D\n";
    AProgress unnamed;
    ADirPodDB again(&unnamed);
    ASSERT_EQ(0, again.Open(&root, 0, nullptr));
    EXPECT_EQ(kErrorSignedDatabase, again.AddSong(AString(song), nullptr));
    EXPECT_NE(std::string::npos,
              unnamed.PendingLog().ToUtf8().find(
                  "The signed database of the iPod \"Signed\" (model not named by the iPod)"))
        << unnamed.PendingLog().ToUtf8();
}

// An m4a made by ffmpeg reaches the iPod with its movie header's length and its media data's bit rate;
// a song whose length and bit rate the library knows goes with those.
TEST(ADirPodDBWithGpod, AnM4aSongKeepsItsLengthAndBitRate) {
    TempDir drive;
    ASSERT_TRUE(MakePodWithGpod(drive.Path(), "MA147", "Timed"));
    ADirPodDB list;
    const AString root(drive.Path());
    ASSERT_EQ(0, list.Open(&root, 0, nullptr));
    const AString song(FixturePath("tags/mp4_timed.m4a"));
    ASSERT_EQ(0, list.AddSong(song, nullptr));
    SongFields record;
    record.title = AString("Known Length");
    record.duration = 7;
    record.bitRate = 128;
    ASSERT_EQ(0, list.CopySongToPod(song, nullptr, nullptr, &record));
    ASSERT_EQ(0, list.SaveDatabase());

    const GpodView view = ReadWithGpod(drive.Path());
    EXPECT_EQ(5000, view.lengthsMs.at("Five Seconds"));
    EXPECT_EQ(16, view.bitRates.at("Five Seconds"));
    EXPECT_EQ(7000, view.lengthsMs.at("Known Length"));
    EXPECT_EQ(128, view.bitRates.at("Known Length"));
}

// Whoever copies a song onto the iPod (here the add of a tool, not the song sync), a song that would
// leave too little room to save the database is not copied: the database stays savable.
TEST(ADirPodDBWithGpod, ACopyLeavesRoomToSaveTheDatabase) {
    TempDir drive;
    const std::string root = drive.File("small");
    std::filesystem::create_directories(root);
    MountedTmpfs volume(root, "2m");
    if (!volume.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    ASSERT_TRUE(MakePodWithGpod(root, "MA147", "Small"));
    TestSongTags tags = SongTags("Rock", "Artist", "Album", "Big");
    tags.audioFrames = 200;
    const std::string song = drive.File("big.mp3");
    WriteSongFile(song, MakeMp3(tags));
    // Room for the song's bytes, not for a new database beside the old one as well.
    ASSERT_TRUE(MountedTmpfs::FillUpTo(root + "/filler", std::filesystem::file_size(song) + 16 * 1024));
    const size_t filesBefore = FileCount(root + "/iPod_Control/Music");

    AProgress progress;
    ADirPodDB list(&progress);
    const AString rootText(root);
    ASSERT_EQ(0, list.Open(&rootText, 0, nullptr));
    EXPECT_EQ(kErrorNoSpace, list.AddSong(AString(song), nullptr));
    EXPECT_EQ(filesBefore, FileCount(root + "/iPod_Control/Music"));
    EXPECT_EQ(0, list.SaveDatabase());
    EXPECT_TRUE(ReadWithGpod(root).files.empty());
}

class DisconnectedFilesOnPod : public testing::Test {
protected:
    DisconnectedFilesOnPod() {
        LibraryTools::Install();
        ADirSong::SetToolActionPresenter(&presenter);
    }
    ~DisconnectedFilesOnPod() override {
        ADirSong::SetToolActionPresenter(nullptr);
        ADirSong::SetLibraryTools(nullptr);
    }

    TempDir drive;
    HeadlessToolActionPresenter presenter;
};

// Files in the iPod's music folders that no track names become tracks where they lie: nothing is
// copied or moved, the database is written once, libgpod reads each track with its own file, and a
// second scan finds nothing.
TEST_F(DisconnectedFilesOnPod, AddedFilesAreTracksWhereTheyLie) {
    ASSERT_TRUE(MakePodWithGpod(drive.Path(), "MA147", "Found"));
    const std::map<std::string, std::string> found = {
        {"Lost One", drive.File("iPod_Control/Music/F03/LOST.mp3")},
        {"Five Seconds", drive.File("iPod_Control/Music/F05/GONE.m4a")}};
    WriteSongFile(found.at("Lost One"), MakeMp3(SongTags("Rock", "Artist", "Album", "Lost One")));
    std::filesystem::copy_file(FixturePath("tags/mp4_timed.m4a"), found.at("Five Seconds"));
    const size_t filesBefore = FileCount(drive.File("iPod_Control/Music"));
    PlacementCounter databaseWrites(drive.File("iPod_Control/iTunes"), "iTunesDB");

    AProgress progress;
    ADirPodDB list(&progress);
    const AString root(drive.Path());
    ASSERT_EQ(0, list.Open(&root, 0, nullptr));
    presenter.QueueAnswers({true});
    ASSERT_EQ(0, list.ScanDisconnectedFiles(1, nullptr, 1));
    EXPECT_NE(std::string::npos, progress.PendingLog().ToUtf8().find("Disconnected File Added: "));

    const GpodView view = ReadWithGpod(drive.Path());
    EXPECT_EQ(found, view.files);
    EXPECT_EQ(5000, view.lengthsMs.at("Five Seconds"));
    EXPECT_EQ(filesBefore, FileCount(drive.File("iPod_Control/Music")));
    EXPECT_FALSE(std::filesystem::exists(drive.File("Removed Files")));
    EXPECT_EQ(1, databaseWrites.Count()) << "the database is written once for all the files";

    ADirPodDB again(&progress);
    ASSERT_EQ(0, again.Open(&root, 0, nullptr));
    ASSERT_EQ(0, again.ScanDisconnectedFiles(1, nullptr, 1));
    EXPECT_EQ(1u, presenter.Shown().size());
}

// An iPod without room for one more copy still takes in every file it holds: none needs room of its
// own, so no row stops the others.
TEST_F(DisconnectedFilesOnPod, AFullIPodTakesInEveryFile) {
    const std::string root = drive.File("small");
    std::filesystem::create_directories(root);
    MountedTmpfs volume(root, "2m");
    if (!volume.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    ASSERT_TRUE(MakePodWithGpod(root, "MA147", "Full"));
    std::map<std::string, std::string> found;
    for (const char* title : {"First", "Second", "Third"}) {
        TestSongTags tags = SongTags("Rock", "Artist", "Album", title);
        tags.audioFrames = 100;
        found[title] = root + "/iPod_Control/Music/F0" + std::to_string(found.size()) + "/" + title + ".mp3";
        WriteSongFile(found[title], MakeMp3(tags));
    }
    ASSERT_TRUE(MountedTmpfs::FillUpTo(root + "/filler", 128 * 1024));

    AProgress progress;
    ADirPodDB list(&progress);
    const AString rootText(root);
    ASSERT_EQ(0, list.Open(&rootText, 0, nullptr));
    presenter.QueueAnswers({true});
    ASSERT_EQ(0, list.ScanDisconnectedFiles(1, nullptr, 1)) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(found, ReadWithGpod(root).files) << progress.PendingLog().ToUtf8();
}

} // namespace

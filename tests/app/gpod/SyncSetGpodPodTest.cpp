// "Make iPod equal to iTunes" through the sync set as the program builds it for a device, with nothing
// made by our own code: an iPod that libgpod prepared (no "iTunesPrefs"), a library file written as
// the music application writes it, and song files tagged by outside tools whose tags say other names
// than the library's records (an ID3v2.4 tag with an album artist beside the artist among them). The
// first run fills the iPod, libgpod reads every track, and a second run finds nothing to do.

#include "GpodView.h"
#include "MusicAppLibraryFile.h"
#include "app/commands/AddSongFilesRun.h"
#include "app/commands/ShuffleLink.h"
#include "app/commands/SongFileDialog.h"
#include "app/commands/ToolCommands.h"
#include "app/devices/DeviceSyncSet.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "harness/AppTestHome.h"
#include "library/ipod/IPodPrefs.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/ADirSong.h"
#include "library/tools/HeadlessToolActionPresenter.h"
#include "library/tools/LibraryTools.h"
#include "support/AStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "sync/ASync.h"
#include "sync/ASyncLib.h"
#include "sync/HeadlessActionPresenter.h"
#include "sync/SyncModeTables.h"

#include <QString>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gpod/itdb.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPodName = "Gpod Set iPod";

struct LibrarySong {
    const char* fixture;
    const char* name;
    const char* artist;
    const char* album;
    int trackNumber;
    const char* kind;
};

// The library's records: names the user gave the songs in the music application, none as the tags say.
constexpr LibrarySong kSongs[] = {
    {"v24_mutagen.mp3", "Record One", "Record Artist", "Record Album", 1, "MPEG audio file"},
    {"v23_eyed3_extended.mp3", "Record Two", "Record Artist", "Record Album", 2, "MPEG audio file"},
    {"id3v1_only.mp3", "Record Three", "Other Artist", "Other Album", 3, "MPEG audio file"},
    {"vbr_mpeg1.mp3", "Record Four", "Other Artist", "Other Album", 4, "MPEG audio file"},
    {"mp4_atomicparsley.m4a", "Record Five", "MP4 Record Artist", "Record Album", 5, "AAC audio file"},
};

class SyncSetGpodPod : public testing::Test {
protected:
    void SetUp() override {
        for (const LibrarySong& song : kSongs)
            songFiles.push_back(PlaceTaggedSong(home.Folder().File("Music files"), song.fixture));
        WriteLibraryFile();
        pod = home.Folder().File("GPODSET");
        fs::create_directories(pod);
        ASSERT_TRUE(MakePodWithGpod(pod, "MA147", kPodName));
        ASSERT_FALSE(fs::exists(pod + "/iPod_Control/iTunes/iTunesPrefs"));
        home.MountVolume(pod);
    }

    std::vector<MusicAppSong> LibrarySongs() const {
        std::vector<MusicAppSong> songs;
        for (size_t i = 0; i < songFiles.size(); ++i) {
            const LibrarySong& song = kSongs[i];
            songs.push_back({songFiles[i], song.name, song.artist, song.album, "Library Genre", song.kind,
                             song.trackNumber});
        }
        return songs;
    }

    void WriteLibraryFile(const std::map<std::string, std::vector<size_t>>& playLists = {}) const {
        WriteMusicAppLibraryFile(home.Folder().File("XDG_MUSIC_DIR/iTunes"), LibrarySongs(), playLists);
    }

    // The device's last sync loaded in `mode`, its action lists confirmed by `presenter`.
    void LoadSyncSet(DeviceSyncSet& syncSet, const DeviceSyncSet::Device& device, int mode) {
        syncSet.SetSeams(&presenter, nullptr);
        QString message;
        ASSERT_EQ(syncSet.LoadRecent(&device, mode, message), 0) << message.toStdString();
    }

    // The chooser's entry for the iPod, named by its identifier as the program names it.
    DeviceSyncSet::Device Pod() const {
        ADirPodDB probe;
        probe.SetRootPath(AString::FromUtf8(pod));
        return {ChooserKind::PodDatabase, probe.GetPodID(), AString(kPodName), AString::FromUtf8(pod), 4};
    }

    std::set<std::string> MusicFiles() const {
        std::set<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(pod + "/iPod_Control/Music"))
            if (item.is_regular_file())
                files.insert(item.path().string());
        return files;
    }

    // The song files whose bytes the files libgpod finds for the iPod's tracks hold.
    std::multiset<std::string> SongsLibgpodFinds(const GpodView& view) const {
        std::multiset<std::string> found;
        for (const auto& [title, file] : view.files) {
            for (const std::string& song : songFiles) {
                if (!file.empty() && ReadBytes(file) == ReadBytes(song))
                    found.insert(fs::path(song).filename().string());
            }
        }
        return found;
    }

    AppTestHome home;
    RecordingUserInterface user;
    AProgress progress;
    std::vector<std::string> songFiles;
    std::string pod;
    int actionsShown = -1;
    HeadlessActionPresenter presenter{[this](ASync& sync, const SyncActionTexts&) {
        actionsShown = sync.GetActionCount();
        return true;
    }};
};

} // namespace

TEST_F(SyncSetGpodPod, TheFirstRunFillsTheIPodAndTheSecondFindsNothingToDo) {
    // The iPod counts its times on the local calendar: a zone away from UTC shows a wrong offset.
    const ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    DeviceSyncSet syncSet(&progress, nullptr, AString::FromUtf8(home.DataFolder()));
    ASSERT_NO_FATAL_FAILURE(LoadSyncSet(syncSet, Pod(), kModeMake2Equal1));

    const time_t started = time(nullptr);
    ASSERT_EQ(syncSet.Set().Run(CancelCallback()), 0) << progress.PendingLog().ToUtf8();
    const time_t ended = time(nullptr);
    EXPECT_EQ(actionsShown, static_cast<int>(std::size(kSongs)));
    const GpodView first = ReadWithGpod(pod);
    EXPECT_EQ(first.files.size(), std::size(kSongs));
    std::multiset<std::string> expected;
    for (const LibrarySong& song : kSongs) {
        expected.insert(song.fixture);
        EXPECT_TRUE(first.files.count(song.name)) << song.name;
        const auto added = first.added.find(song.name);
        ASSERT_NE(added, first.added.end()) << song.name;
        EXPECT_GE(added->second, started - 2) << song.name;
        EXPECT_LE(added->second, ended + 2) << song.name;
    }
    EXPECT_EQ(SongsLibgpodFinds(first), expected);
    const std::vector<uint8_t> database = ReadBytes(pod + "/iPod_Control/iTunes/iTunesDB");
    const std::set<std::string> files = MusicFiles();
    EXPECT_EQ(files.size(), std::size(kSongs));

    actionsShown = -1;
    ASSERT_EQ(syncSet.Set().Run(CancelCallback()), 0) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(actionsShown, -1) << "the second run showed actions";
    EXPECT_EQ(ReadBytes(pod + "/iPod_Control/iTunes/iTunesDB"), database);
    EXPECT_EQ(MusicFiles(), files);
    EXPECT_EQ(SongsLibgpodFinds(ReadWithGpod(pod)), expected);
    EXPECT_FALSE(fs::exists(pod + "/iPod_Control/iTunes/iTunesPrefs"));
}

namespace {

constexpr const char* kSignedMessage = "The signed database of the iPod model B029 is left as it was.";
constexpr int kYesToAll = 2;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Adds a track to the iPod as libgpod does (signing the database); `file` below the mount point, and
// written first from `bytes` unless empty. Without `sized` the track names no size, as libgpod leaves it.
void AddSignedTrack(const std::string& pod, const MusicAppSong& song, const std::string& file,
                    const std::vector<uint8_t>& bytes, bool sized = true) {
    if (!bytes.empty()) {
        fs::create_directories(fs::path(pod + "/" + file).parent_path());
        WriteBytes(pod + "/" + file, bytes);
    }
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(pod.c_str(), &error);
    ASSERT_NE(db, nullptr) << (error ? error->message : "");
    Itdb_Track* track = itdb_track_new();
    track->title = g_strdup(song.name.c_str());
    track->artist = g_strdup(song.artist.c_str());
    track->album = g_strdup(song.album.c_str());
    track->genre = g_strdup(song.genre.c_str());
    track->size = sized ? static_cast<guint32>(bytes.size()) : 0;
    track->track_nr = song.trackNumber;
    std::string location = ":" + file;
    std::replace(location.begin(), location.end(), '/', ':');
    track->ipod_path = g_strdup(location.c_str());
    itdb_track_add(db, track, -1);
    itdb_playlist_add_track(itdb_playlist_mpl(db), track, -1);
    EXPECT_TRUE(itdb_write(db, &error)) << (error ? error->message : "");
    g_clear_error(&error);
    itdb_free(db);
}

// Adds a playlist of the iPod's first tracks as libgpod does (signing the database).
void AddSignedPlayList(const std::string& pod, const char* name, guint tracks) {
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(pod.c_str(), &error);
    ASSERT_NE(db, nullptr) << (error ? error->message : "");
    Itdb_Playlist* playList = itdb_playlist_new(name, FALSE);
    itdb_playlist_add(db, playList, -1);
    for (guint i = 0; i < tracks; ++i)
        itdb_playlist_add_track(playList, static_cast<Itdb_Track*>(g_list_nth_data(db->tracks, i)), -1);
    EXPECT_TRUE(itdb_write(db, &error)) << (error ? error->message : "");
    g_clear_error(&error);
    itdb_free(db);
}

// libgpod signs the database of this model. The iPod holds what gives every writing run and tool
// something to do: a song the library lacks (twice, as duplicates), a library song whose file differs
// (a replace), a track whose file is gone (an orphan), a purchase of an account not the user's, a file
// no track names (disconnected), and prefs that name another library.
class SignedSyncSetGpodPod : public SyncSetGpodPod {
protected:
    void SetUp() override {
        SyncSetGpodPod::SetUp();
        LibraryTools::Install();
        ADirSong::SetToolActionPresenter(&toolPresenter);
        fs::remove_all(pod);
        fs::create_directories(pod);
        ASSERT_TRUE(MakeSignedPodWithGpod(pod, "MB029", kPodName));
        const MusicAppSong only{"", "Only On The iPod", "Artist", "Album", "Rock", "", 0};
        AddSignedTrack(pod, only, "iPod_Control/Music/F00/ONE.mp3", ReadBytes(songFiles[0]));
        AddSignedTrack(pod, only, "iPod_Control/Music/F01/ONE.mp3", ReadBytes(songFiles[0]), false);
        const LibrarySong& changed = kSongs[1];
        AddSignedTrack(pod, {"", changed.name, changed.artist, changed.album, "Library Genre", "", 0},
                       "iPod_Control/Music/F02/TWO.mp3", ReadBytes(songFiles[2]));
        AddSignedTrack(pod, {"", "Gone", "Artist", "Album", "Rock", "", 0}, "iPod_Control/Music/F03/GONE.mp3",
                       {});
        AddSignedTrack(pod, {"", "Paid", "Artist", "Album", "Rock", "", 0}, "iPod_Control/Music/F04/PAID.m4p",
                       ReadBytes(FixturePath("tags/mp4_atomicparsley.m4a")));
        fs::create_directories(pod + "/iPod_Control/Music/F05");
        fs::copy_file(songFiles[3], pod + "/iPod_Control/Music/F05/LOOSE.mp3");
        // Married to another computer's library.
        std::vector<uint8_t> prefs(32, 0);
        for (size_t i = 0; i < 8; ++i)
            prefs[IPodPrefs::kLibraryIdOffset + i] = static_cast<uint8_t>(0x11 * (i + 1));
        WriteBytes(pod + "/" + IPodPrefs::kFile, prefs);
    }
    void TearDown() override { ADirSong::SetToolActionPresenter(nullptr); }

    int RunSongSync(DeviceSyncSet& syncSet, int mode) {
        syncSet.ApplySetting(mode);
        return syncSet.Set().Run(CancelCallback());
    }

    int RunTool(DeviceSyncSet& syncSet, int command) {
        ASync& first = *syncSet.First();
        dynamic_cast<ADirSong&>(first.GetDirectory2()).SetAllowedAppleIDs(AString("me@example.com"));
        ToolJob job{ToolCommands::Find(command)->code, &first.GetDirectory1(), &first.GetDirectory2(),
                    &toolPresenter, CancelCallback()};
        return ToolCommands::Run(job, progress);
    }

    int AddSongFiles(DeviceSyncSet& syncSet) {
        auto& first = static_cast<ASyncLib&>(*syncSet.First());
        AddSongFilesRun run(first, ASync::kSide2,
                            *SongFileSelection::FromPaths({AString::FromUtf8(songFiles[4])}),
                            SongFileDialog::TypeList(false), progress);
        return run.Run(CancelCallback()).result;
    }

    HeadlessToolActionPresenter toolPresenter;
};

} // namespace

// Every run that would write the iPod, song syncs of each writing mode, the add of song files and each
// tool with something to do, is refused before its list is shown, told once with the model; runs and
// tools that only read it go on. No file of the iPod's volume changes and none is added, lock included.
TEST_F(SignedSyncSetGpodPod, RunsThatWouldWriteItAreRefusedBeforeTheirLists) {
    const auto before = FolderBytes(pod);
    DeviceSyncSet syncSet(&progress, nullptr, AString::FromUtf8(home.DataFolder()));
    ASSERT_NO_FATAL_FAILURE(LoadSyncSet(syncSet, Pod(), kModeMake2Equal1));

    struct Run {
        const char* name;
        std::function<int()> run;
        int result;
        bool told; // the refusal is logged with the model
    };
    const std::vector<Run> runs = {
        {"Make iPod equal", [&] { return RunSongSync(syncSet, kModeMake2Equal1); }, kErrorSignedDatabase,
         true},
        {"Sync both ways", [&] { return RunSongSync(syncSet, kModeSync); }, kErrorSignedDatabase, true},
        {"Merge", [&] { return RunSongSync(syncSet, kModeMerge); }, kErrorSignedDatabase, true},
        {"Copy iTunes to iPod", [&] { return RunSongSync(syncSet, kModeCopy1To2); }, kErrorSignedDatabase,
         true},
        {"Add song files", [&] { return AddSongFiles(syncSet); }, kErrorSignedDatabase, true},
        {"Remove duplicates", [&] { return RunTool(syncSet, 32838); }, kErrorSignedDatabase, true},
        {"Remove orphans", [&] { return RunTool(syncSet, 32829); }, kErrorSignedDatabase, true},
        {"Remove music not owned", [&] { return RunTool(syncSet, 32832); }, kErrorSignedDatabase, true},
        {"Add disconnected files", [&] { return RunTool(syncSet, 32835); }, kErrorSignedDatabase, true},
        {"Remove disconnected files", [&] { return RunTool(syncSet, 32854); }, kErrorSignedDatabase, true},
        // The iPod's list offers no artwork: the tool finds nothing and says so.
        {"Save album art", [&] { return RunTool(syncSet, 32849); }, 0, false},
        {"Prepare on arrival", [&] { return IPodPrefs::PrepareForSync(AString::FromUtf8(pod), true, true); },
         kErrorSignedDatabase, false},
        {"Link to this library",
         [&] {
             ShuffleLink::Run({true, true, true, AString(kPodName), AString::FromUtf8(pod)}, user);
             return 0;
         },
         0, false},
    };
    size_t refused = 0;
    for (const Run& run : runs) {
        actionsShown = -1;
        const size_t listsShown = toolPresenter.Shown().size();
        const size_t logBefore = progress.PendingLog().ToUtf8().size();
        EXPECT_EQ(run.run(), run.result) << run.name << "\n" << progress.PendingLog().ToUtf8();
        // A refused run never says it is ready, in the status strip or the log.
        const std::string runLog = progress.PendingLog().ToUtf8().substr(logBefore);
        if (run.result == kErrorSignedDatabase) {
            EXPECT_EQ(runLog.find("Sync ready."), std::string::npos) << run.name << "\n" << runLog;
            EXPECT_EQ(runLog.find("Process ready."), std::string::npos) << run.name << "\n" << runLog;
        }
        EXPECT_EQ(actionsShown, -1) << run.name;
        EXPECT_EQ(toolPresenter.Shown().size(), listsShown) << run.name;
        EXPECT_EQ(FolderBytes(pod), before) << run.name;
        refused += run.told ? 1 : 0;
        EXPECT_EQ(Occurrences(progress.PendingLog().ToUtf8(), kSignedMessage), refused)
            << run.name << "\n"
            << progress.PendingLog().ToUtf8();
    }

    // Nothing was asked: not the divorce from the other library, not the link.
    EXPECT_TRUE(user.alerts.empty()) << user.alerts.front().message.ToUtf8();
    ASSERT_FALSE(user.messages.empty());
    EXPECT_NE(user.messages.back().ToUtf8().find(kSignedMessage), std::string::npos)
        << user.messages.back().ToUtf8();

    // Performed without its list, as the sync set performs a playlist's songs, every action is still
    // refused by the iPod's list itself.
    ASync& first = *syncSet.First();
    syncSet.ApplySetting(kModeMake2Equal1);
    ASSERT_EQ(first.Prepare(CancelCallback(), ASync::kBuildList1 | ASync::kBuildList2, false), 0);
    ASSERT_GT(first.GetActionCount(), 0);
    user.QueueAnswers({kYesToAll, kYesToAll, kYesToAll});
    first.PerformActions(CancelCallback());
    first.DisconnectLists();
    EXPECT_EQ(FolderBytes(pod), before);
    EXPECT_EQ(Occurrences(progress.PendingLog().ToUtf8(), kSignedMessage), refused + 1);

    // Runs that only read the iPod go on as for any iPod (where the orphan's copy fails), and end with
    // no save to refuse, though a track read names no size.
    const size_t readingLog = progress.PendingLog().ToUtf8().size();
    for (const int mode : {kModeCopy2To1, kModeMake1Equal2}) {
        actionsShown = -1;
        EXPECT_EQ(RunSongSync(syncSet, mode), kErrorActionsFailed) << mode << "\n"
                                                                   << progress.PendingLog().ToUtf8();
        EXPECT_GT(actionsShown, 0) << mode;
        EXPECT_EQ(FolderBytes(pod), before) << mode;
    }
    EXPECT_EQ(progress.PendingLog().ToUtf8().find("signed database", readingLog), std::string::npos)
        << progress.PendingLog().ToUtf8().substr(readingLog);
}

namespace {

// The iPod holds every song of the library as libgpod wrote it, and one of its own.
class SignedPodPlayLists : public SyncSetGpodPod {
protected:
    void SetUp() override {
        SyncSetGpodPod::SetUp();
        fs::remove_all(pod);
        fs::create_directories(pod);
        ASSERT_TRUE(MakeSignedPodWithGpod(pod, "MB029", kPodName));
        const std::vector<MusicAppSong> songs = LibrarySongs();
        for (size_t i = 0; i < songs.size(); ++i)
            AddSignedTrack(pod, songs[i],
                           "iPod_Control/Music/F0" + std::to_string(i) + "/" +
                               fs::path(songs[i].file).filename().string(),
                           ReadBytes(songs[i].file));
        AddSignedTrack(pod, {"", "Only On The iPod", "Artist", "Album", "Library Genre", "", 0},
                       "iPod_Control/Music/F09/ONE.mp3", ReadBytes(songFiles[0]));
    }

    // The iPod as the music application shows it.
    DeviceSyncSet::Device LibraryPod() const {
        DeviceSyncSet::Device device = Pod();
        device.kind = ChooserKind::LibraryPod;
        return device;
    }
};

} // namespace

// A playlist of the library that the iPod lacks would change nothing on the iPod but its database: the
// songs it holds already going into the playlist, or an empty playlist made while the run's songs go
// the other way. Both are refused before the action list, told once with the model; so is a run over
// a playlist both sides have, whose main library would lose the iPod's own song.
TEST_F(SignedPodPlayLists, APlayListOnlyChangeIsRefusedBeforeItsList) {
    const struct {
        std::vector<size_t> mix;
        int mode;
        bool onPod;
    } runs[] = {{{0, 1}, kModeCopy1To2, false}, {{}, kModeSync, false}, {{0, 1}, kModeMake2Equal1, true}};
    size_t told = 0;
    for (const auto& run : runs) {
        WriteLibraryFile({{"Mix", run.mix}});
        if (run.onPod)
            AddSignedPlayList(pod, "Mix", 2);
        const auto before = FolderBytes(pod);
        DeviceSyncSet syncSet(&progress, nullptr, AString::FromUtf8(home.DataFolder()));
        ASSERT_NO_FATAL_FAILURE(LoadSyncSet(syncSet, LibraryPod(), run.mode));
        syncSet.ApplySetting(run.mode);
        syncSet.SetPlayLists(AString("Library"), AString(kPodName));
        EXPECT_EQ(syncSet.Set().Run(CancelCallback()), kErrorSignedDatabase)
            << progress.PendingLog().ToUtf8();
        EXPECT_EQ(actionsShown, -1);
        EXPECT_EQ(FolderBytes(pod), before);
        EXPECT_EQ(Occurrences(progress.PendingLog().ToUtf8(), kSignedMessage), ++told)
            << progress.PendingLog().ToUtf8();
    }
}

// Performed without the list's refusal (as the sync set performs a playlist's songs), the deletion of
// the song only the iPod holds is refused by the iPod's list itself: its file stays where its track is.
TEST_F(SignedPodPlayLists, ADeletionPerformedWithoutItsListLeavesTheFile) {
    const auto before = FolderBytes(pod);
    DeviceSyncSet syncSet(&progress, nullptr, AString::FromUtf8(home.DataFolder()));
    ASSERT_NO_FATAL_FAILURE(LoadSyncSet(syncSet, LibraryPod(), kModeMake2Equal1));
    ASync& first = *syncSet.First();
    ASSERT_EQ(first.Prepare(CancelCallback(), ASync::kBuildList1 | ASync::kBuildList2, false), 0)
        << progress.PendingLog().ToUtf8();
    ASSERT_EQ(first.GetActionCount(), 1);
    user.QueueAnswers({kYesToAll});
    EXPECT_EQ(first.PerformActions(CancelCallback()), kErrorSignedDatabase) << progress.PendingLog().ToUtf8();
    first.DisconnectLists();
    EXPECT_EQ(FolderBytes(pod), before);
    EXPECT_EQ(Occurrences(progress.PendingLog().ToUtf8(), kSignedMessage), 1u)
        << progress.PendingLog().ToUtf8();
}

// The library tools as the window runs them: the refusals before the busy lock, the lists that do not
// fit a tool, and one run on each kind of list, whose filters are off for the run and back afterwards,
// through a presenter that records what it was shown.

#include "app/commands/ToolCommands.h"
#include "app/state/AppErrorCodes.h"
#include "foundation/AProgress.h"
#include "foundation/ASemaphore.h"
#include "foundation/ErrorCodes.h"
#include "harness/AppTestHome.h"
#include "harness/FakePod.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/ADirSongDir.h"
#include "library/itunes/ITunes.h"
#include "library/songlists/ADirTunes.h"
#include "library/tools/HeadlessToolActionPresenter.h"
#include "library/tools/LibraryTools.h"
#include "platform/itunes/ITunesInstance.h"
#include "support/AStringPrinting.h"
#include "support/MountedTmpfs.h"
#include "support/RecordingProgressViews.h"
#include "support/RecordingUserInterface.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Command numbers handed to ToolCommands::Find; the names say which tool each one starts, and Job
// and TryStart look them up.
constexpr int kDuplicatesFromITunes = 32837;
constexpr int kDuplicatesFromIPod = 32838;
constexpr int kOrphansFromIPod = 32829;
constexpr int kAddDisconnectedInITunes = 32834;
constexpr int kOrphansFromITunes = 32828;

class ToolCommandsTest : public testing::Test {
protected:
    // Installs the library tools first, so Find has tools to return, then points the progress at
    // the recording views, so each test can read status.line1, status.line2 and the log text.
    ToolCommandsTest() {
        LibraryTools::Install();
        progress.SetStatus(&status);
        progress.SetLogWindow(&log);
    }

    // When Find returns null, the job carries code 0. The last member is a callback that returns 0
    // on every call.
    ToolJob Job(int command, ADir* library, ADir* device) {
        const ToolCommand* tool = ToolCommands::Find(command);
        return {tool ? tool->code : 0, library, device, &presenter, [] { return 0; }};
    }
    // Gives the log as UTF-8, so tests can check it with find and rfind.
    std::string Log() const { return log.text.ToUtf8(); }
    // The list's filters that the run switches off, set so that they would leave out every mp3 song.
    static void FilterOutMp3(ADir& list) {
        list.SetFlags(SongFilter::kDropListed);
        list.SetExcludeTypeList(AString(":mp3:"));
        // The name filter uses the same colon-delimited list form as the type list.
        // ExpectMp3FilteredOut checks these exact values.
        list.SetNameFilter(SongFilter::kDropListed, AString(), AString(":S:"));
    }
    // Checks every value FilterOutMp3 set. A run that switched the filters off and did not restore
    // them fails here.
    static void ExpectMp3FilteredOut(ADir& list) {
        EXPECT_EQ(list.GetTypeFilterFlags(), uint32_t(SongFilter::kDropListed));
        EXPECT_EQ(list.GetExcludeTypeList(), AString(":mp3:"));
        EXPECT_EQ(list.GetNameFilterFlags(), uint32_t(SongFilter::kDropListed));
        EXPECT_EQ(list.GetDropNames(), AString(":S:"));
    }
    // An iPod of tracks whose files are missing, read from its own database.
    std::string Pod(int tracks) const {
        const std::string root = home.Folder().File("pod");
        WriteFakePod(root, {u"Pod", {}, tracks, "", false});
        // The Music folder is created empty. Each track in the database then has no file, so all
        // of them are orphans.
        std::filesystem::create_directories(root + "/iPod_Control/Music");
        return root;
    }

    AppTestHome home;
    RecordingUserInterface user;
    RecordingStatusView status;
    RecordingLogView log;
    AProgress progress;
    // Records every list it is shown. It answers with whatever QueueAnswers gave it, and with none
    // queued the run ends as a cancel.
    HeadlessToolActionPresenter presenter;
};

// The library file on a small volume of the test's own, with two songs, one of whose files is gone.
class LibraryOnSmallVolume : public ToolCommandsTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Folder());
        // The volume is mounted over the library's own folder. At 256k it is small enough for
        // FillUpTo to use up.
        volume = std::make_unique<MountedTmpfs>(Folder(), "256k");
        // The tests below need this volume, so without it they are skipped rather than failed.
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
        const std::string kept = Song("id3v1_only.mp3");
        const std::string orphan = Song("v24_mutagen.mp3");
        // Both songs enter the library through a client, and Flush writes the library file. Only
        // after that is the orphan's file deleted, so the library holds two songs and one of them
        // has no file.
        ITunes client;
        ASSERT_EQ(client.Connect(), 0);
        for (const std::string& path : {kept, orphan}) {
            ITunesSong* song = nullptr;
            ASSERT_EQ(client.AddFile(AString(path), nullptr, song), 0) << path;
        }
        ASSERT_TRUE(itunesapp::ITunesInstance::Running().Flush());
        std::filesystem::remove(orphan);
    }

    // Folder and the volume's mount point are the same path, so the library file lies on the small
    // volume.
    std::string Folder() const { return home.Folder().File("XDG_MUSIC_DIR/iTunes"); }
    std::string LibraryFile() const { return Folder() + "/iTunes Music Library.xml"; }
    // The copy lands below the home's "songs" folder, not on the volume, so the songs do not use
    // the volume's space.
    std::string Song(const char* fixture) const {
        const std::string path = home.Folder().File(std::string("songs/") + fixture);
        std::filesystem::create_directories(home.Folder().File("songs"));
        std::filesystem::copy_file(std::string(ORVANTIS_FIXTURES) + "/tags/" + fixture, path);
        return path;
    }
    // Removes the orphan, confirmed, and checks that the run ends with the failure and why, that the
    // file is as it was and that the library shows what the file holds.
    void ExpectOrphanRemovalEndsWith(int result, const char* line) {
        const std::vector<uint8_t> saved = ReadBytes(LibraryFile());
        ADirTunes library(&progress);
        // One answer is queued, so the one list shown is confirmed and the tool tries to write the
        // library.
        presenter.QueueAnswers({true});
        EXPECT_EQ(ToolCommands::Run(Job(kOrphansFromITunes, &library, nullptr), progress), result);
        ASSERT_EQ(presenter.Shown().size(), 1U);
        // The only row is the song whose file was deleted in SetUp.
        EXPECT_EQ(presenter.Shown()[0].rows.size(), 1U);
        EXPECT_EQ(status.line1, AString(line));
        EXPECT_EQ(Log().find("\nDone!\r\n"), std::string::npos) << Log();
        EXPECT_NE(Log().find("Writing the library file " + LibraryFile() + ": "), std::string::npos) << Log();
        EXPECT_EQ(ReadBytes(LibraryFile()), saved);
        // A fresh read of the file still finds two songs, because the removal never reached the
        // disk.
        ADirTunes again(&progress);
        ASSERT_EQ(again.Open(nullptr, 0, CancelCallback()), 0);
        EXPECT_EQ(again.GetCount(), 2);
    }

    std::unique_ptr<MountedTmpfs> volume;
};

} // namespace

// Each case checks both the result and the lock afterwards. A device tool with no chosen device
// returns NoDevice before touching the lock: a free lock stays free, and a lock the test holds
// stays held. A library tool ignores deviceChosen. A free lock is taken only when the run starts.
TEST_F(ToolCommandsTest, ADeviceToolNeedsAChosenDeviceBeforeTheBusyLock) {
    struct Case {
        int command;
        bool deviceChosen;
        bool busyBefore;
        ToolStart start;
        bool lockedAfter;
    };
    for (const Case& c : {
             Case{kDuplicatesFromIPod, false, false, ToolStart::NoDevice, false},
             Case{kDuplicatesFromIPod, false, true, ToolStart::NoDevice, true},
             Case{kDuplicatesFromIPod, true, false, ToolStart::Started, true},
             Case{kDuplicatesFromIPod, true, true, ToolStart::Busy, true},
             Case{kDuplicatesFromITunes, false, false, ToolStart::Started, true},
             Case{kDuplicatesFromITunes, false, true, ToolStart::Busy, true},
         }) {
        SCOPED_TRACE(testing::Message() << c.command << " chosen " << c.deviceChosen << " busy " << c.busyBefore);
        ASemaphore busy;
        if (c.busyBefore) {
            // The test takes the lock itself, so TryStart finds the tools busy.
            ASSERT_TRUE(busy.TryLock());
        }
        EXPECT_EQ(ToolCommands::TryStart(*ToolCommands::Find(c.command), c.deviceChosen, busy), c.start);
        EXPECT_EQ(busy.IsLocked(), c.lockedAfter);
    }
    EXPECT_EQ(ToolCommands::Find(32849)->code, 12) << "the iPod's album art has no menu item but a command";
    // This command number finds no tool, so Find returns null.
    EXPECT_EQ(ToolCommands::Find(32861), nullptr);
}

TEST_F(ToolCommandsTest, AListThatDoesNotFitTheToolEndsWithErrorOccured) {
    ADirTunes library(&progress);
    ADirSongDir folder(&progress);
    ADirPodDB pod(&progress);
    struct Case {
        const char* name;
        ToolJob job;
        int result;
        const char* scanText;
    };
    // This job would be valid, but its code is replaced with 13, which matches no tool. Run then
    // fails with kErrorToolCode before writing any scan line.
    ToolJob badCode = Job(kDuplicatesFromITunes, &library, &pod);
    badCode.code = 13;
    for (const Case& c : {
             Case{"a folder as the library", Job(kDuplicatesFromITunes, &folder, &pod), kErrorToolNotOnLibrary,
                  "Scanning for Duplicates: iTunes...\r\n"},
             Case{"no library", Job(kDuplicatesFromITunes, nullptr, &pod), kErrorToolNotOnLibrary,
                  "Scanning for Duplicates: iTunes...\r\n"},
             Case{"a folder as the device", Job(kOrphansFromIPod, &library, &folder), kErrorToolNotOnPod,
                  "Scanning for Orphans: iPod...\r\n"},
             Case{"the library as the device", Job(kOrphansFromIPod, &pod, &library), kErrorToolNotOnPod,
                  "Scanning for Orphans: iPod...\r\n"},
             Case{"no device", Job(kOrphansFromIPod, &library, nullptr), kErrorToolNotOnPod,
                  "Scanning for Orphans: iPod...\r\n"},
             Case{"a code of no tool", badCode, kErrorToolCode, ""},
         }) {
        SCOPED_TRACE(c.name);
        log.text = AString("the last run's log");
        EXPECT_EQ(ToolCommands::Run(c.job, progress), c.result);
        EXPECT_EQ(Log(), std::string(c.scanText) + "Error occured!\r\n");
        EXPECT_EQ(status.line1, AString("Error occured!"));
        EXPECT_EQ(status.line2, AString("Error occured!"));
        // A list that does not fit the tool ends the run before anything is shown.
        EXPECT_TRUE(presenter.Shown().empty());
    }
}

TEST_F(ToolCommandsTest, OrphansOfAnIPodAreFoundWithItsFiltersOffAndRemovedWhenConfirmed) {
    // Three tracks with no files give three orphan rows.
    const std::string root = Pod(3);
    ADirPodDB pod(&progress);
    pod.SetRootPath(AString(root));
    FilterOutMp3(pod);

    // No answer is queued, so the presenter declines the list, the run ends with kUserCancel and
    // writes no "Done!".
    EXPECT_EQ(ToolCommands::Run(Job(kOrphansFromIPod, nullptr, &pod), progress), kUserCancel);
    ASSERT_EQ(presenter.Shown().size(), 1U);
    EXPECT_EQ(presenter.Shown()[0].kind, uint32_t(kToolRemoveOrphans));
    EXPECT_EQ(presenter.Shown()[0].rows.size(), 3U);
    // The filters that would hide every mp3 are back as they were, even after a cancelled run.
    ExpectMp3FilteredOut(pod);
    EXPECT_EQ(Log().find("\nDone!\r\n"), std::string::npos);

    presenter.QueueAnswers({true});
    EXPECT_EQ(ToolCommands::Run(Job(kOrphansFromIPod, nullptr, &pod), progress), 0);
    // rfind starting at position 0 checks that the log begins with the scan line.
    EXPECT_EQ(Log().rfind("Scanning for Orphans: iPod...\r\n", 0), 0U) << "the log starts afresh";
    EXPECT_NE(Log().find("\nDone!\r\n"), std::string::npos);
    EXPECT_EQ(status.line1, AString("Done!"));
    ExpectMp3FilteredOut(pod);
    // A separate reader opens the same root, so the count comes from what was written to disk.
    ADirPodDB again;
    const AString rootText(root);
    ASSERT_EQ(again.Open(&rootText, 0, CancelCallback()), 0);
    EXPECT_EQ(again.GetCount(), 0) << "the database was written without the orphans";
}

TEST_F(ToolCommandsTest, DisconnectedFilesOfTheLibraryAreLookedForInTheWholeLibrary) {
    const std::string song = home.Folder().File("XDG_MUSIC_DIR/iTunes/iTunes Music/Artist/Album/Song.mp3");
    std::filesystem::create_directories(std::filesystem::path(song).parent_path());
    // The 200 zero bytes lie below the library's music folder but were never added to the library,
    // so this file is the one disconnected file.
    WriteBytes(song, std::vector<uint8_t>(200, 0));
    ADirTunes library(&progress);
    FilterOutMp3(library);
    // The library has no such playlist: reading it with the limit would fail.
    library.SetPlayListName(AString("Mix"));
    library.SetSizeMatchesTarget(1);

    EXPECT_EQ(ToolCommands::Run(Job(kAddDisconnectedInITunes, &library, nullptr), progress), kUserCancel);
    ASSERT_EQ(presenter.Shown().size(), 1U);
    EXPECT_EQ(presenter.Shown()[0].kind, uint32_t(kToolAddDisconnectedFiles));
    ASSERT_EQ(presenter.Shown()[0].rows.size(), 1U);
    // Only the file's path is checked. It is found even though the filters would drop mp3s and the
    // playlist limit names no real playlist.
    EXPECT_EQ(presenter.Shown()[0].rows[0].entry, AString(song));
    AString playList;
    library.GetPlayListName(playList);
    EXPECT_EQ(playList, AString("Mix"));
    EXPECT_EQ(library.GetSizeMatchesTarget(), 1U);
    ExpectMp3FilteredOut(library);
}

TEST_F(ToolCommandsTest, TheJobsPresenterShowsOnlyThatRunsLists) {
    HeadlessToolActionPresenter processPresenter;
    ToolActionPresenter* const before = ADirSong::SetToolActionPresenter(&processPresenter);
    const std::string root = Pod(1);
    ADirPodDB pod(&progress);
    pod.SetRootPath(AString(root));

    // This job has its own presenter, so only that presenter records the first run's list.
    ToolCommands::Run(Job(kOrphansFromIPod, nullptr, &pod), progress);
    ToolJob withoutPresenter = Job(kOrphansFromIPod, nullptr, &pod);
    withoutPresenter.presenter = nullptr;
    // With a null presenter in the job, the list goes to the process-wide one instead. Each
    // presenter therefore ends with exactly one list.
    ToolCommands::Run(withoutPresenter, progress);
    EXPECT_EQ(presenter.Shown().size(), 1U);
    EXPECT_EQ(processPresenter.Shown().size(), 1U);
    EXPECT_EQ(ADirSong::SetToolActionPresenter(before), &processPresenter);
}

// A tool's changes count as made only once the library file holds them: a file that cannot be written
// ends the tool with the failure and why, never with "Done!" or a communication error.
TEST_F(LibraryOnSmallVolume, AFullVolumeEndsTheToolWithNoSpaceLeft) {
    // The filler file takes the volume's free space, leaving no room to rewrite the library file.
    ASSERT_TRUE(FillUpTo(Folder() + "/filler", 0));
    ExpectOrphanRemovalEndsWith(
        kErrorLibraryNoSpace, "Error: -15232: The iTunes library file could not be written: no space left on its disk.");
}

TEST_F(LibraryOnSmallVolume, AReadOnlyFolderEndsTheToolWithReadOnly) {
    // The volume is made read-only, so the rewrite of the library file in its folder fails.
    ASSERT_TRUE(volume->MakeReadOnly());
    ExpectOrphanRemovalEndsWith(
        kErrorLibraryReadOnly,
        "Error: -15233: The iTunes library file could not be written: its folder or disk is read-only.");
}

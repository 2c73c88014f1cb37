// "Sync iTunes and remote iTunes" remembers what both libraries agreed on, whatever lies between two
// runs: a restart of either program, a song removed on the other computer (by its user while the
// server program is stopped, or through the server), a run stopped short. The server program runs as
// a process of its own; both libraries are written, changed and read by Python's property-list code.
#include "RemoteSongSyncFixture.h"
#include "ServerLibraryVolume.h"
#include "foundation/ErrorCodes.h"
#include "sync/ASync.h"
#include "sync/SyncAction.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// Songs the users add, each named in its library as its file's tags name it, so that its copy on the
// other side pairs with it.
const HelperSong kUntagged{
    "tags/vbr_mpeg1.mp3", "Unknown Artist/Unknown Album/vbr_mpeg1.mp3", "vbr_mpeg1", "", "", "", 0};
const HelperSong kAac{"tags/adts_ffmpeg.aac",
                      "AAC Artist/AAC Album/04 AAC Title.aac",
                      "AAC Title",
                      "AAC Artist",
                      "AAC Album",
                      "Jazz",
                      4};
const HelperSong kTimed{"tags/mp4_timed.m4a",
                        "Timed Artist/Timed Album/Five Seconds.m4a",
                        "Five Seconds",
                        "Timed Artist",
                        "Timed Album",
                        "Rock",
                        0};

class RemoteSyncMemoryTest : public RemoteSongSyncFixture {
protected:
    void SetUp() override {
        RemoteSongSyncFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        set = HostSet();
        ASSERT_NE(set->RemoteSide(), nullptr);
        // Both sides agree: each holds the six songs.
        ASSERT_EQ(RunWell(), (ActionCounts{{kCopyTo1, 2}, {kCopyTo2, 2}}));
    }

    // A run that ends well: the actions it showed.
    ActionCounts RunWell() {
        EXPECT_EQ(Run(*set), 0) << RunLog();
        EXPECT_FALSE(Logged("Communication Error")) << RunLog();
        return shown;
    }

    // The titles of the songs that each library file names (this side's once its application quit).
    void ExpectBothHold(const std::multiset<std::string>& titles) {
        QuitLocalApplication();
        EXPECT_EQ(localLibrary.Titles(), titles) << "here";
        EXPECT_EQ(server->Library().Titles(), titles) << "on the other computer";
    }

    // The six songs both sides agreed on.
    static std::multiset<std::string> AgreedTitles() {
        std::set<std::string> titles;
        for (const std::vector<HelperSong>* songs : {&ServedSongs(), &LocalSongs()})
            for (const HelperSong& song : *songs)
                titles.insert(song.name);
        return std::multiset<std::string>(titles.begin(), titles.end());
    }

    std::unique_ptr<DeviceSyncSet> set;
};

} // namespace

TEST_F(RemoteSyncMemoryTest, RemovalsOnEitherSideAreCarriedAcrossARestartOfBothPrograms) {
    const std::vector<HelperSong>& served = ServedSongs();
    const std::vector<HelperSong>& own = LocalSongs();
    EXPECT_EQ(RunWell(), ActionCounts()) << "nothing to sync";

    RestartMainProgram(set, [&] {
        localLibrary.Remove(localLibrary.FileOf(own[3]));
        RestartServer([&] { server->Library().Remove(server->FileOf(served[1])); });
    });
    EXPECT_EQ(RunWell(), (ActionCounts{{kDeleteFrom1, 1}, {kDeleteFrom2, 1}}));

    RestartMainProgram(set, [&] { RestartServer(); });
    EXPECT_EQ(RunWell(), ActionCounts());
    std::multiset<std::string> kept = AgreedTitles();
    kept.erase(own[3].name);
    kept.erase(served[1].name);
    ExpectBothHold(kept);
}

TEST_F(RemoteSyncMemoryTest, RemovalsTheServerAnsweredAreOnItsDiskBeforeItCanDie) {
    const std::vector<HelperSong>& served = ServedSongs();
    const std::vector<HelperSong>& own = LocalSongs();
    RemoveThroughServer(server->FileOf(served[0]), true);
    EXPECT_EQ(server->LibraryFiles().count(server->FileOf(served[0])), 0u) << "the removal is on disk";
    StartServer();
    EXPECT_EQ(RunWell(), (ActionCounts{{kDeleteFrom1, 1}})) << "the song removed there leaves this library";

    // The run removes there a song removed here, and the server program dies right after.
    QuitLocalApplication();
    localLibrary.Remove(localLibrary.FileOf(own[3]));
    bool killed = false;
    Run(*set, [&] {
        if (!killed && Logged("Deleting Wide Artist; Wide Title")) {
            server->Kill();
            killed = true;
        }
        return 0;
    });
    ASSERT_TRUE(killed) << RunLog();
    EXPECT_EQ(server->LibraryFiles().count(ServerFile(own[3].file)), 0u) << "the removal is on disk";
    StartServer();
    EXPECT_EQ(RunWell(), ActionCounts()) << "neither side has the song";
    std::multiset<std::string> kept = AgreedTitles();
    kept.erase(served[0].name);
    kept.erase(own[3].name);
    ExpectBothHold(kept);
}

// The other computer's program starts again while the user looks at the action list, and with it go
// the sessions the run began there: the run's changes there fail, but it still reads what that side
// holds after it, so a song removed there afterwards leaves this library instead of going back.
TEST_F(RemoteSyncMemoryTest, AServerStartedAgainDuringARunLeavesTheRunItsMemory) {
    const HelperSong& removedLater = ServedSongs()[0];
    QuitLocalApplication();
    localLibrary.Add({kAac});
    whenConfirmed = [&] { RestartServer(); };
    EXPECT_NE(Run(*set), 0) << "the song could not be added in a session the server no longer has";
    whenConfirmed = nullptr;

    RestartServer([&] { server->Library().Remove(server->FileOf(removedLater)); });
    EXPECT_EQ(RunWell(), (ActionCounts{{kCopyTo2, 1}, {kDeleteFrom1, 1}}));
    std::multiset<std::string> kept = AgreedTitles();
    kept.erase(removedLater.name);
    kept.insert(kAac.name);
    ExpectBothHold(kept);
}

// The other computer's library file is replaced while its server program is stopped, by another
// library or an empty one: that side holds none of the songs the last run left there. The user is
// asked and answers No (the answer Enter gives): nothing is deleted here, and this library's songs go
// there as at a first run.
TEST_F(RemoteSyncMemoryTest, AnotherOrAnEmptyLibraryThereDeletesNothingHere) {
    const std::multiset<std::string> agreed = AgreedTitles();
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty library" : "another library");
        RestartServer([&] {
            std::filesystem::remove(server->Library().LibraryFile());
            if (empty)
                server->Library().LayOut({});
            else
                server->Library().LayOut({kTimed});
        });
        const int kNo = 1;
        EXPECT_EQ(Run(*set, CancelCallback(), {kNo}), 0) << RunLog();
        EXPECT_TRUE(Logged("taken as met for the first time")) << RunLog();
        std::multiset<std::string> titles = agreed;
        titles.insert(kTimed.name);
        QuitLocalApplication();
        EXPECT_EQ(localLibrary.Titles(), titles) << "here";
        // The other computer names a song it takes in by its file's tags.
        EXPECT_EQ(server->Library().Titles().size(), titles.size()) << "on the other computer";
    }
}

namespace {

// The ways a run with the other computer stops short or fails midway.
enum class RemoteStop {
    ServerDiskFull,
    ServerLibraryFull,
    ServerLibraryReadOnly,
    QuitAfterError,
    Cancel,
    ServerKilled
};

std::string StopName(const testing::TestParamInfo<RemoteStop>& info) {
    switch (info.param) {
    case RemoteStop::ServerDiskFull:
        return "ServerDiskFull";
    case RemoteStop::ServerLibraryFull:
        return "ServerLibraryFull";
    case RemoteStop::ServerLibraryReadOnly:
        return "ServerLibraryReadOnly";
    case RemoteStop::QuitAfterError:
        return "QuitAfterError";
    case RemoteStop::Cancel:
        return "Cancel";
    case RemoteStop::ServerKilled:
        return "ServerKilled";
    }
    return "";
}

class StoppedRemoteRunTest : public RemoteSyncMemoryTest, public testing::WithParamInterface<RemoteStop> {
protected:
    void PrepareServerHome() override {
        if (GetParam() != RemoteStop::ServerDiskFull && GetParam() != RemoteStop::ServerLibraryFull &&
            GetParam() != RemoteStop::ServerLibraryReadOnly)
            return;
        volume = std::make_unique<ServerLibraryVolume>(serverHome.Path(),
                                                       GetParam() == RemoteStop::ServerDiskFull);
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    }

    // A run that stops the way of the test while the second song sent to the other computer is on its
    // way; the world is healthy again afterwards.
    void RunStopped() {
        const std::string sending = "Copying " + kAac.artist + "; " + kAac.name;
        bool stopped = false;
        const auto stopOnce = [&](const std::function<void()>& stop) {
            return [&, stop] {
                if (!stopped && Logged(sending)) {
                    stopped = true;
                    stop();
                }
                return 0;
            };
        };
        switch (GetParam()) {
        case RemoteStop::ServerDiskFull:
            EXPECT_EQ(Run(*set, stopOnce([&] { volume->Fill(); })), kErrorNoSpace) << RunLog();
            volume->MakeRoom();
            break;
        case RemoteStop::ServerLibraryFull:
            EXPECT_NE(Run(*set, stopOnce([&] { volume->Fill(); })), 0) << RunLog();
            volume->MakeRoom();
            break;
        case RemoteStop::ServerLibraryReadOnly:
            EXPECT_NE(Run(*set, stopOnce([&] { volume->RemountReadOnly(); })), 0) << RunLog();
            ASSERT_TRUE(volume->RemountWritable());
            break;
        case RemoteStop::QuitAfterError: {
            const std::string file = localLibrary.FileOf(kAac);
            whenConfirmed = [&] { std::filesystem::rename(file, file + ".away"); };
            set->First()->SetStopOnError(1);
            EXPECT_EQ(Run(*set, CancelCallback(), {kYes}), kErrorActionsFailed) << RunLog();
            stopped = Logged("Not tried");
            set->First()->SetStopOnError(0);
            whenConfirmed = nullptr;
            std::filesystem::rename(file + ".away", file);
            break;
        }
        case RemoteStop::Cancel:
            EXPECT_EQ(Run(*set, [&] { return (stopped = Logged(sending)) ? 1 : 0; }), kUserCancel)
                << RunLog();
            break;
        case RemoteStop::ServerKilled:
            EXPECT_NE(Run(*set, stopOnce([&] { server->Kill(); })), 0) << RunLog();
            EXPECT_FALSE(FileNamed(server->LibraryFiles(), kUntagged.name).empty())
                << "the song the server answered as added is in its library file";
            StartServer();
            break;
        }
        EXPECT_TRUE(stopped) << RunLog();
    }

    // The file of the library whose name holds `name`; empty when none does.
    static std::string FileNamed(const std::set<std::string>& files, const std::string& name) {
        for (const std::string& file : files) {
            if (std::filesystem::path(file).filename().string().find(name) != std::string::npos)
                return file;
        }
        return std::string();
    }

    std::unique_ptr<ServerLibraryVolume> volume;
};

} // namespace

// Since the last run the user added two songs here, and removed one and added one there. The run
// sends the first new song, then stops while the second is on its way; the user removes there again
// what arrived. After a restart of this program a healthy run carries out what is left, and what the
// stopped run did counts as done: the song removed there leaves this library instead of going back.
TEST_P(StoppedRemoteRunTest, WhatAStoppedRunDidNotDoIsStillToDoAndWhatItDidIsRemembered) {
    const HelperSong& removedThere = ServedSongs()[2];
    QuitLocalApplication();
    localLibrary.Add({kUntagged, kAac});
    RestartServer([&] {
        server->Library().Add({kTimed});
        server->Library().Remove(server->FileOf(removedThere));
    });

    RunStopped();
    std::multiset<std::string> kept = AgreedTitles();
    kept.erase(removedThere.name);
    kept.insert({kUntagged.name, kAac.name, kTimed.name});
    QuitLocalApplication();
    std::multiset<std::string> held = localLibrary.Titles();
    for (const std::string& title : server->Library().Titles())
        held.insert(title);
    for (const std::string& title : kept)
        EXPECT_GT(held.count(title), 0u) << title << " is on neither side";

    const std::string arrived = FileNamed(server->LibraryFiles(), kUntagged.name);
    if (!arrived.empty()) {
        RemoveThroughServer(arrived, false);
        kept.erase(kUntagged.name);
    }
    RestartMainProgram(set);
    RunWell();
    EXPECT_EQ(RunWell(), ActionCounts()) << "a second run has nothing to do";
    ExpectBothHold(kept);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, StoppedRemoteRunTest,
                         testing::Values(RemoteStop::ServerDiskFull, RemoteStop::ServerLibraryFull,
                                         RemoteStop::ServerLibraryReadOnly, RemoteStop::QuitAfterError,
                                         RemoteStop::Cancel, RemoteStop::ServerKilled),
                         StopName);

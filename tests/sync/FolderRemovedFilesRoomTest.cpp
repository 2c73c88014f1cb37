// A song folder on a small volume whose "Removed Files" lies beside it: a copy that needs room takes
// it from the oldest removed files, only as many as it needs, and a song the run removes first frees
// its room for the songs the run brings.

#include "foundation/AProgress.h"
#include "library/songlists/TestSongFiles.h"
#include "support/MountedTmpfs.h"
#include "support/TempDir.h"
#include "sync/ASyncLib.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBuildBoth = ASync::kBuildList1 | ASync::kBuildList2;
// About 170 kB of audio.
constexpr int kAudioFrames = 400;
constexpr uint64_t kRemovedFileBytes = 100 * 1024;

class FolderRemovedFilesRoom : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.File("volume"));
        volume = std::make_unique<MountedTmpfs>(dir.File("volume"), "1m");
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
        fs::create_directories(dir.File("volume/music"));
        fs::create_directories(dir.File("songs"));
    }

    void PutSong(const std::string& place, const std::string& title) {
        TestSongTags tags = SongTags("Rock", "Band", "Album", title.c_str(), "1");
        tags.audioFrames = kAudioFrames;
        WriteSongFile(dir.File(place + "/Band/Album/" + title + ".mp3"), MakeMp3(tags));
    }

    // Removed files, the first the oldest.
    void PutRemovedFiles(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string path = RemovedFile(i);
            fs::create_directories(fs::path(path).parent_path());
            WriteText(path, std::string(kRemovedFileBytes, 'r'));
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * (count - i)));
        }
    }
    std::string RemovedFile(int i) const {
        return dir.File("volume/Removed Files/Old/Album/removed " + std::to_string(i) + ".mp3");
    }
    // The first `count` removed files are also the user's own, hard-linked from a folder of theirs.
    void LinkFromOwnFolder(int count) {
        fs::create_directories(dir.File("volume/own"));
        for (int i = 0; i < count; ++i)
            fs::create_hard_link(RemovedFile(i), dir.File("volume/own/song " + std::to_string(i) + ".mp3"));
    }

    int Sync(uint32_t deleteMode) {
        ASyncLib sync(ADir::kTypeSongDir, ADir::kTypeSongDir, &progress);
        sync.SetDirection(kDirection1To2);
        sync.SetDeleteMode(deleteMode);
        sync.SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        const AString source(dir.File("songs/").c_str());
        const AString target(dir.File("volume/music/").c_str());
        sync.BuildList1(&source, CancelCallback(), false, false);
        sync.BuildList2(&target, CancelCallback(), false, false);
        EXPECT_EQ(sync.Prepare(CancelCallback(), kBuildBoth, false), 0);
        return sync.PerformActions(CancelCallback());
    }

    std::set<std::string> SongsInFolder() const {
        std::set<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(dir.File("volume/music")))
            if (item.is_regular_file())
                names.insert(item.path().filename().string());
        return names;
    }
    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    TempDir dir;
    std::unique_ptr<MountedTmpfs> volume;
    AProgress progress;
};

} // namespace

TEST_F(FolderRemovedFilesRoom, TheOldestRemovedFilesGiveWayOnlyAsFarAsACopyNeeds) {
    PutRemovedFiles(5);
    PutSong("songs", "New");
    ASSERT_TRUE(MountedTmpfs::FillUpTo(dir.File("volume/filler"), 50 * 1024));

    EXPECT_EQ(Sync(0), 0) << Log();

    EXPECT_EQ(SongsInFolder(), std::set<std::string>{"01 New.mp3"});
    // 170 kB and the margin, less the 50 kB free: the two oldest go, the three newest stay.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fs::exists(RemovedFile(i)), i >= 2) << i << "\n" << Log();
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(Log().find("Deleted from Removed Files to make room: " + RemovedFile(i)), std::string::npos)
            << Log();
}

// Only what lies in "Removed Files" gives way: a link there to a folder of the user's is not followed,
// however old the files it leads to.
TEST_F(FolderRemovedFilesRoom, ALinkInRemovedFilesLeadsToNoFileThatGivesWay) {
    PutRemovedFiles(5);
    const std::string own = dir.File("volume/own/Own Song.mp3");
    fs::create_directories(fs::path(own).parent_path());
    WriteText(own, std::string(kRemovedFileBytes, 'o'));
    fs::last_write_time(own, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    fs::create_directory_symlink(dir.File("volume/own"), dir.File("volume/Removed Files/Linked"));
    PutSong("songs", "New");
    ASSERT_TRUE(MountedTmpfs::FillUpTo(dir.File("volume/filler"), 50 * 1024));

    EXPECT_EQ(Sync(0), 0) << Log();

    EXPECT_TRUE(fs::exists(own)) << Log();
    EXPECT_FALSE(fs::exists(RemovedFile(0))) << Log();
}

// A removed file that a folder of the user's links to frees nothing when it goes: it stays, and only
// files of one link give way.
TEST_F(FolderRemovedFilesRoom, RemovedFilesLinkedFromElsewhereStayAndOthersGiveWay) {
    PutRemovedFiles(5);
    LinkFromOwnFolder(3);
    PutSong("songs", "New");
    ASSERT_TRUE(MountedTmpfs::FillUpTo(dir.File("volume/filler"), 50 * 1024));

    EXPECT_EQ(Sync(0), 0) << Log();

    EXPECT_EQ(SongsInFolder(), std::set<std::string>{"01 New.mp3"});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fs::exists(RemovedFile(i)), i < 3) << i << "\n" << Log();
}

// When the files of one link cannot make the room, none of them goes and the copy fails for room.
TEST_F(FolderRemovedFilesRoom, NoRemovedFileGoesWhenWhatItFreesCannotMakeTheRoom) {
    PutRemovedFiles(5);
    LinkFromOwnFolder(4);
    PutSong("songs", "New");
    ASSERT_TRUE(MountedTmpfs::FillUpTo(dir.File("volume/filler"), 50 * 1024));

    EXPECT_NE(Sync(0), 0) << Log();

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(fs::exists(RemovedFile(i))) << i << "\n" << Log();
    EXPECT_EQ(Log().find("Deleted from Removed Files to make room"), std::string::npos) << Log();
    EXPECT_NE(Log().find(" MB more room was needed on " + dir.File("volume/music/") + " for 1 song."), std::string::npos)
        << Log();
}

// A copy that would not fit even with every removed file gone leaves them all where they are.
TEST_F(FolderRemovedFilesRoom, NoRemovedFileGoesForACopyThatCannotFitAnyway) {
    PutRemovedFiles(2);
    TestSongTags tags = SongTags("Rock", "Band", "Album", "Large", "1");
    tags.audioFrames = kAudioFrames * 3;
    WriteSongFile(dir.File("songs/Band/Album/Large.mp3"), MakeMp3(tags));
    ASSERT_TRUE(MountedTmpfs::FillUpTo(dir.File("volume/filler"), 50 * 1024));

    EXPECT_NE(Sync(0), 0) << Log();

    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(fs::exists(RemovedFile(i))) << i << "\n" << Log();
    EXPECT_NE(Log().find(" MB more room was needed on " + dir.File("volume/music/") + " for 1 song."), std::string::npos)
        << Log();
}

// The song the run removes goes to "Removed Files" on the same volume, and gives way at once to the
// song that replaces it.
TEST_F(FolderRemovedFilesRoom, ASongRemovedByTheRunMakesRoomForTheOneItBrings) {
    PutSong("volume/music", "Old");
    PutSong("songs", "New");
    ASSERT_TRUE(MountedTmpfs::FillUpTo(dir.File("volume/filler"), 50 * 1024));

    EXPECT_EQ(Sync(1), 0) << Log();

    EXPECT_EQ(SongsInFolder(), std::set<std::string>{"01 New.mp3"});
    EXPECT_NE(Log().find("Files removed from " + dir.File("volume/music/") + " are kept in " +
                         dir.File("volume/Removed Files")),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Deleted from Removed Files to make room: " + dir.File("volume/Removed Files/Band/Album/Old.mp3")),
              std::string::npos)
        << Log();
}

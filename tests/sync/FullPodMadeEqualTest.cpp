// A full iPod made equal to a library whose songs changed: the songs the run removes make room for the
// songs it brings, also when a run is killed midway and run again, and a run that cannot fit everything
// does what fits and says how much room was missing.

#include "foundation/ErrorCodes.h"
#include "library/songlists/PodDatabaseRoom.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"
#include "support/KilledChild.h"
#include "sync/MutagenTagging.h"
#include "sync/SmallPodFixture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// About 170 kB of audio each.
constexpr int kAudioFrames = 400;
constexpr int kSongs = 5;
constexpr int kButtonYesToAll = 2;
constexpr auto kChildLimit = std::chrono::seconds(120);
// More than the database of ten songs takes twice over.
constexpr uint64_t kDatabaseRoom = 64 * 1024;

class FullPodMadeEqual : public SmallPodFixture {
protected:
    std::string AddSong(const std::string& artist, const std::string& title) {
        TestSongTags tags = SongTags("Rock", artist.c_str(), "Album", title.c_str(), "1");
        tags.audioFrames = kAudioFrames;
        const std::string path = dir.File("songs/" + title + ".mp3");
        WriteSong(path, tags);
        AddToLibrary({path});
        return path;
    }
    // Audio of the tags' length, tagged by mutagen.
    static void WriteSong(const std::string& path, const TestSongTags& tags) {
        WriteSongFile(path, MakeUntaggedMp3(tags.audioFrames));
        EXPECT_TRUE(TagWithMutagen(path, tags)) << "python3-mutagen tags the test's songs";
    }

    // Five songs on an iPod that has room for no more, then five others in the library instead.
    void FillThePodThenSwapTheLibrary() {
        std::set<std::string> old;
        for (int i = 1; i <= kSongs; ++i)
            old.insert(AddSong("Abba", "Old " + std::to_string(i)));
        ASSERT_EQ(RunMakeEqual(), 0) << Log();
        ASSERT_EQ(TracksOnPod().size(), size_t{kSongs});
        for (const std::string& path : old)
            RemoveLibrarySong(path);
        uint64_t songSize = 0;
        for (int i = 1; i <= kSongs; ++i) {
            const std::string title = "New " + std::to_string(i);
            songSize = fs::file_size(AddSong("Zappa", title));
            newTitles.insert(title);
        }
        // Less room than one song needs beside the room the database keeps for its next save.
        ASSERT_TRUE(MountedTmpfs::FillUpTo(PodRoot() + "/filler",
                                           PodDatabaseRoom::kBlockMargin + kDatabaseRoom + songSize / 2));
        libraryFiles = FilesBelow(dir.File("songs"));
    }

    int RunMakeEqual(const CancelCallback& cancel = CancelCallback()) {
        user.QueueAnswers({kButtonYesToAll});
        auto sync = MakeSync(kDirection1To2, 1);
        return Run(*sync, cancel);
    }

    std::set<std::string> TitlesGpodReads() const {
        std::map<std::string, std::string> gpod;
        EXPECT_TRUE(ReadPodWithGpod(PodRoot(), gpod));
        std::set<std::string> titles;
        for (const auto& [title, file] : gpod) {
            EXPECT_TRUE(!file.empty() && fs::is_regular_file(file)) << title << " names " << file;
            titles.insert(title);
        }
        return titles;
    }

    static std::map<std::string, uintmax_t> FilesBelow(const std::string& folder) {
        std::map<std::string, uintmax_t> files;
        for (const auto& item : fs::recursive_directory_iterator(folder))
            if (item.is_regular_file())
                files.emplace(item.path().string(), item.file_size());
        return files;
    }

    // The bytes of "<x.y> MB" before `sentence` in the log.
    uint64_t ToldRoom(const std::string& sentence) const {
        const std::string log = Log();
        const size_t end = log.find(sentence);
        EXPECT_NE(end, std::string::npos) << log;
        if (end == std::string::npos)
            return 0;
        const size_t start = log.find_last_of(" \n", end - 1) + 1;
        const double megabytes = std::stod(log.substr(start, end - start));
        return static_cast<uint64_t>(megabytes * 10 + 0.5) * 1024 * 1024 / 10;
    }

    std::string PodRemovedFiles() const { return dir.File("Music/iTunes/Gpod iPod/Removed Files"); }
    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    std::set<std::string> newTitles;
    std::map<std::string, uintmax_t> libraryFiles;
};

} // namespace

// The deletions go first and their files leave the iPod: every new song finds room.
TEST_F(FullPodMadeEqual, SwappedSongsTakeTheRoomOfTheSongsTheyReplace) {
    FillThePodThenSwapTheLibrary();
    if (HasFatalFailure())
        return;

    EXPECT_EQ(RunMakeEqual(), 0) << Log();

    EXPECT_EQ(TitlesGpodReads(), newTitles);
    EXPECT_EQ(Log().find("-102394"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Files removed from iPod: Gpod iPod Main Library are kept in " + PodRemovedFiles()),
              std::string::npos)
        << Log();
    EXPECT_EQ(FilesBelow(PodRemovedFiles()).size(), size_t{kSongs});
    EXPECT_FALSE(fs::exists(PodRoot() + "/Removed Files"));
    EXPECT_EQ(FilesBelow(dir.File("songs")), libraryFiles);
}

// Killed at a point during its deletions or its copies, the run leaves an iPod that the next run
// makes equal all the same: what the killed run copied without recording it takes no room for ever.
class FullPodKilledRun : public FullPodMadeEqual, public ::testing::WithParamInterface<int> {};

TEST_P(FullPodKilledRun, ThenARerunEndsTheSame) {
    FillThePodThenSwapTheLibrary();
    if (HasFatalFailure())
        return;
    const ChildEnd killed = RunInChild(
        [&] { return RunMakeEqual(KillingCancel([this] { return !shown.empty(); }, GetParam())); }, kChildLimit);
    ASSERT_FALSE(killed.timedOut);
    ASSERT_TRUE(killed.Killed());
    Restart();

    EXPECT_EQ(RunMakeEqual(), 0) << Log();

    EXPECT_EQ(TitlesGpodReads(), newTitles);
    EXPECT_EQ(FilesInPodMusic().size(), size_t{kSongs});
    EXPECT_EQ(FilesBelow(dir.File("songs")), libraryFiles);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, FullPodKilledRun, ::testing::Values(3, 8, 12));

// A new song too large for the room the deletions free: the deletions are done, the smaller copies
// after it still are, and the end says what was missing; the library is not touched.
TEST_F(FullPodMadeEqual, WhatDoesNotFitIsToldWithTheRoomItNeeded) {
    FillThePodThenSwapTheLibrary();
    if (HasFatalFailure())
        return;
    TestSongTags tags = SongTags("Rock", "Zappa", "Album", "New 1", "1");
    tags.audioFrames = kAudioFrames * 6;
    WriteSong(dir.File("songs/New 1.mp3"), tags);
    libraryFiles = FilesBelow(dir.File("songs"));

    EXPECT_EQ(RunMakeEqual(), kErrorNoSpace) << Log();

    std::set<std::string> fitted = newTitles;
    fitted.erase("New 1");
    EXPECT_EQ(TitlesGpodReads(), fitted);
    EXPECT_EQ(FilesBelow(PodRemovedFiles()).size(), size_t{kSongs});
    const uint64_t told = ToldRoom(" MB more room was needed on iPod: Gpod iPod Main Library for 1 song.");
    EXPECT_NE(Log().find("1 of 10 actions failed."), std::string::npos) << Log();
    EXPECT_EQ(FilesBelow(dir.File("songs")), libraryFiles);

    // Freeing what was told is enough: the room the database keeps was counted too.
    const std::string filler = PodRoot() + "/filler";
    ASSERT_GT(fs::file_size(filler), told);
    fs::resize_file(filler, fs::file_size(filler) - told);
    EXPECT_EQ(RunMakeEqual(), 0) << Log();
    EXPECT_EQ(TitlesGpodReads(), newTitles);
}

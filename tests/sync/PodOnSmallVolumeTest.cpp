// Syncing onto an iPod that libgpod set up on a volume of its own, which fills up or is read-only:
// the run names every action it did not do, tells a read-only volume once, and leaves a database that
// names only files that are there.

#include "foundation/ErrorCodes.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"
#include "sync/SmallPodFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

// About 170 kB of audio: a few songs fill the volume.
constexpr int kAudioFrames = 400;
constexpr uint64_t kBlock = 4096;
constexpr int kButtonYesToAll = 2;
constexpr int kNewSongs = 6;

class PodOnSmallVolume : public SmallPodFixture {
protected:
    std::string AddSong(const char* artist, const std::string& title) {
        TestSongTags tags = SongTags("Rock", artist, "Album", title.c_str(), "1");
        tags.audioFrames = kAudioFrames;
        const std::string path = dir.File("songs/" + title + ".mp3");
        WriteSongFile(path, MakeMp3(tags));
        AddToLibrary({path});
        return path;
    }

    // Two songs on the iPod, which then leave the library while new ones come: a "make equal" is to
    // delete two songs from the iPod first, then copy the new ones.
    void PutTwoSongsThenChangeTheLibrary() {
        const std::string waterloo = AddSong("Abba", "Waterloo");
        const std::string fernando = AddSong("Abba", "Fernando");
        sync = MakeSync(kDirection1To2, 1);
        ASSERT_EQ(Run(*sync), 0) << progress.PendingLog().ToUtf8();
        ASSERT_EQ(TracksOnPod().size(), 2U);
        RemoveLibrarySong(waterloo);
        RemoveLibrarySong(fernando);
        for (int i = 1; i <= kNewSongs; ++i)
            songSize = fs::file_size(AddSong("Zappa", "Song " + std::to_string(i)));
        user.QueueAnswers({kButtonYesToAll});
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    static int Occurrences(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    std::unique_ptr<ASyncLib> sync;
    uint64_t songSize = 0;
};

} // namespace

// Room for three of the six songs, and a block: the copies stop while the database still has room to
// be written, so it names neither removed song; every copy not done is counted and named.
TEST_F(PodOnSmallVolume, AFullIPodNamesEveryActionNotDoneAndItsDatabaseOnlyFilesThatAreThere) {
    PutTwoSongsThenChangeTheLibrary();
    const uint64_t songBlocks = (songSize + kBlock - 1) / kBlock * kBlock;
    ASSERT_TRUE(MountedTmpfs::FillUpTo(PodRoot() + "/filler", 3 * songBlocks + kBlock));

    EXPECT_EQ(Run(*sync), kErrorNoSpace) << Log();

    std::map<std::string, std::string> gpod;
    ASSERT_TRUE(ReadPodWithGpod(PodRoot(), gpod));
    EXPECT_EQ(gpod.count("Waterloo"), 0U) << Log();
    EXPECT_EQ(gpod.count("Fernando"), 0U) << Log();
    for (const auto& [title, file] : gpod)
        EXPECT_TRUE(!file.empty() && fs::exists(file)) << title << " names " << file;
    EXPECT_EQ(TracksOnPod().size(), gpod.size());
    const int copied = static_cast<int>(gpod.size());
    const int untried = kNewSongs - copied - 1;
    EXPECT_EQ(Occurrences(Log(), "Not tried: Copying Zappa; Album; Song "), untried) << Log();
    EXPECT_NE(Log().find(std::to_string(untried + 1) + " of " + std::to_string(kNewSongs + 2) +
                         " actions not done: 1 failed, " + std::to_string(untried) + " not tried."),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("Failed saving the database"), std::string::npos) << Log();
}

// A volume mounted read-only is told once, and no action is tried on it: neither the copies nor the
// deletions, whose questions are not asked either.
TEST_F(PodOnSmallVolume, AReadOnlyIPodIsToldOnceAndNothingIsTriedOnIt) {
    PutTwoSongsThenChangeTheLibrary();
    const std::vector<uint8_t> database = ReadBytes(PodRoot() + "/iPod_Control/iTunes/iTunesDB");
    ASSERT_TRUE(volume->RemountReadOnly());

    EXPECT_EQ(Run(*sync), kErrorVolumeReadOnly) << Log();

    ASSERT_EQ(user.messages.size(), 1U) << Log();
    EXPECT_EQ(user.messages[0].ToUtf8(), "The volume of iPod: Gpod iPod Main Library (" + PodRoot() +
                                             "/) is read-only: nothing can be written to it. The actions "
                                             "that would change it were not tried.");
    EXPECT_TRUE(user.alerts.empty()) << user.alerts.front().message.ToUtf8();
    EXPECT_EQ(Occurrences(Log(), "Not tried: "), kNewSongs + 2) << Log();
    EXPECT_EQ(Log().find("-150"), std::string::npos) << Log();
    EXPECT_NE(Log().find("8 of 8 actions not done: 0 failed, 8 not tried."), std::string::npos) << Log();
    EXPECT_EQ(ReadBytes(PodRoot() + "/iPod_Control/iTunes/iTunesDB"), database);
    EXPECT_EQ(TracksOnPod().size(), 2U);
}

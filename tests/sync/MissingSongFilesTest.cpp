// "Make iPod equal to iTunes" while the library's song files are missing (the songs folder renamed, its
// drive not mounted; the library file itself there): a song without artist is named by the audio size
// of its file, which cannot be read, so it pairs with no copy of itself on the iPod. Its copy fails,
// and the iPod's copy, which it could be, is not deleted on its account.

#include "foundation/ErrorCodes.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"
#include "sync/LibraryPodFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr int kButtonYesToAll = 2;

class MissingSongFiles : public LibraryPodFixture {
protected:
    void AddSongWithoutArtist(const char* title, int audioFrames) {
        TestSongTags tags = SongTags("", "", "", title, "");
        tags.audioFrames = audioFrames;
        const std::string path = dir.File(std::string("songs/") + title + ".mp3");
        WriteSongFile(path, MakeMp3(tags));
        AddToLibrary({path});
    }
};

} // namespace

TEST_F(MissingSongFiles, MakingTheIPodEqualDeletesNothingItCouldNotCompare) {
    AddSongWithoutArtist("Intro", 40);
    AddSongWithoutArtist("Outro", 60);
    const std::string withArtist = AddLibrarySong("Abba", "Gold", "Waterloo", "1");
    ASSERT_EQ(Run(*MakeSync(kDirection1To2, 1)), 0) << progress.PendingLog().ToUtf8();
    const auto tracks = TracksOnPod();
    const auto files = FilesInPodMusic();
    ASSERT_EQ(tracks.size(), 3U);

    fs::rename(dir.File("songs"), dir.File("songs away"));
    Restart();
    user.QueueAnswers({kButtonYesToAll});
    EXPECT_EQ(Run(*MakeSync(kDirection1To2, 1)), kErrorActionsFailed);
    const std::string log = progress.PendingLog().ToUtf8();
    EXPECT_EQ(TracksOnPod(), tracks) << log;
    EXPECT_EQ(FilesInPodMusic(), files) << log;
    EXPECT_NE(log.find("its file is missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("Deleting "), std::string::npos) << log;

    // With its files back, the library pairs with the iPod again.
    fs::rename(dir.File("songs away"), dir.File("songs"));
    Restart();
    EXPECT_EQ(Run(*MakeSync(kDirection1To2, 1)), 0) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(TracksOnPod(), tracks);
}

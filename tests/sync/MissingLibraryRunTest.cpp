// A library that was used and is missing when the programs start again (its drive not mounted, its
// file moved) is never read as an empty library: "make iPod equal" fails before it decides anything,
// names the file, and leaves every song on the iPod.

#include "foundation/ErrorCodes.h"
#include "support/AStringPrinting.h"
#include "sync/LibraryPodFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using MissingLibraryRun = LibraryPodFixture;

} // namespace

TEST_F(MissingLibraryRun, MakingTheIPodEqualToAMissingLibraryFailsBeforeDeletingAnything) {
    AddLibrarySong("Abba", "Gold", "Waterloo", "1");
    AddLibrarySong("Abba", "Gold", "Mamma Mia", "2");
    AddLibrarySong("Queen", "Jazz", "Mustapha", "3");
    ASSERT_EQ(Run(*MakeSync(kDirection1To2, 0)), 0) << progress.PendingLog().ToUtf8();
    const auto tracks = TracksOnPod();
    const auto files = FilesInPodMusic();
    ASSERT_EQ(tracks.size(), 3U);
    const std::string libraryFile = dir.File("Music/iTunes/iTunes Music Library.xml");
    const std::string away = dir.File("away");

    struct Case {
        const char* name;
        std::string missing; // moved away and back
    };
    for (const Case& c : {Case{"the library file moved", libraryFile}, Case{"the music folder gone", dir.File("Music")}}) {
        SCOPED_TRACE(c.name);
        fs::rename(c.missing, away);
        Restart();
        auto makeEqual = MakeSync(kDirection1To2, 1);
        EXPECT_EQ(Run(*makeEqual), kErrorLibraryUnreadable);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(TracksOnPod(), tracks);
        EXPECT_EQ(FilesInPodMusic(), files);
        const std::string log = progress.PendingLog().ToUtf8();
        EXPECT_NE(log.find(libraryFile + ": No such file or directory"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(libraryFile));
        fs::rename(away, c.missing);
    }

    // Back in place, the library is the user's again.
    Restart();
    ASSERT_EQ(Run(*MakeSync(kDirection1To2, 1)), 0) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(user.messages, std::vector<AString>{AString("Nothing to Sync!")});
    EXPECT_EQ(TracksOnPod(), tracks);
}

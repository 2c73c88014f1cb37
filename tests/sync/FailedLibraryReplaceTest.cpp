// A replace into the library that fails names the library's song, the file it was to write and why,
// and leaves that file as it was.

#include "foundation/ErrorCodes.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"
#include "sync/LibraryPodFixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using FailedLibraryReplace = LibraryPodFixture;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, since the
// stream then yields nothing.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(FailedLibraryReplace, ReadOnlySongFileIsNamedWithWhy) {
    const std::string song = AddLibrarySong("Abba", "Gold", "Waterloo", "1");
    // A first one-way run leaves exactly one song file on the pod, the copy this test then
    // changes.
    ASSERT_EQ(Run(*MakeSync(kDirection1To2, 0)), 0) << progress.PendingLog().ToUtf8();
    ASSERT_EQ(FilesInPodMusic().size(), 1U);
    const std::string onPod = PodRoot() + *FilesInPodMusic().begin();
    TestSongTags tags = SongTags("Rock", "Abba", "Gold", "Waterloo", "1");
    // Rewriting the pod's copy with 40 audio frames and dating it an hour after the library's file
    // makes the pod side the newer one, so the two-way run picks a replace into the library.
    tags.audioFrames = 40;
    WriteSongFile(onPod, MakeMp3(tags));
    fs::last_write_time(onPod, fs::last_write_time(song) + std::chrono::hours(1));
    // Taking away the owner's write bit makes that replace fail; the bytes read next are what must
    // survive it.
    fs::permissions(song, fs::perms::owner_write, fs::perm_options::remove);
    const std::string before = Bytes(song);

    auto sync = MakeSync(kDirectionBoth, 0);
    sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
    EXPECT_EQ(Run(*sync), kErrorActionsFailed);
    const std::string log = progress.PendingLog().ToUtf8();
    // The log line must carry the library song's tags, its path, and the error code with its text.
    EXPECT_NE(log.find("to iTunes: Rock; Abba; Gold; Waterloo; mp3 (" + song +
                       "): -15060: The file could not be copied over its target"),
              std::string::npos)
        << log;
    // The failure must be reported with a known reason, never the generic text.
    EXPECT_EQ(log.find("Unknown error"), std::string::npos) << log;
    EXPECT_EQ(Bytes(song), before);
}

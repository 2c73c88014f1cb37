// The played date of a library file written by Python's plistlib, as the client's song record takes it,
// in a zone whose clocks go back.
#include "foundation/FileOps.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/TunesLibraryFixture.h"
#include "support/ScopedTimeZone.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// 2013-11-03T09:19:25Z: 01:19:25 in Los Angeles the second time that hour began.
constexpr int64_t kPlayedInTheRepeatedHour = 1383470365;
constexpr int32_t kFirstTrack = 1;

using PlayedDateTest = TunesLibraryFixture;

} // namespace

TEST_F(PlayedDateTest, APlayDateInTheRepeatedAutumnHourReadsAsItsUtcTime) {
    const ScopedTimeZone losAngeles("America/Los_Angeles");
    const std::string library = dir.File("Music/iTunes/iTunes Music Library.xml");
    std::filesystem::create_directories(std::filesystem::path(library).parent_path());
    const std::string command =
        "python3 '" + FixturePath("../platform/itunes/write_app_library.py") + "' '" + library + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Restart();

    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ASSERT_EQ(client.LoadMasterList(false, AString(), nullptr, nullptr, nullptr), 0);
    const ITunesSong* song = client.FindSong(kFirstTrack);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetPlayedDate(), UnixToMacTime(kPlayedInTheRepeatedHour));

    // Written back as it was read, the file keeps its time.
    ITunesPlayDataFields fields;
    fields.playedDate = true;
    ITunesPlayData data;
    data.playedTime = song->GetPlayedDate();
    ASSERT_EQ(client.UpdateSongInfo(kFirstTrack, data.ToKey(), fields), 0);
    EXPECT_NE(LibraryText().find("<key>Play Date UTC</key><date>2013-11-03T09:19:25Z</date>"), std::string::npos);
}

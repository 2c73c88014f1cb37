#include "library/itunes/MusicFolder.h"

#include "library/itunes/ITunes.h"
#include "library/itunes/LibraryPersistentId.h"
#include "library/itunes/TunesLibraryFixture.h"

#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <gtest/gtest.h>

TEST(MusicFolderTest, EscapesAreUtf8BytesAndStrayPercentSignsStay) {
    const struct {
        const char16_t* url;
        const char16_t* text;
    } cases[] = {
        {u"Beyonc%C3%A9", u"Beyoncé"}, {u"My%20Music", u"My Music"}, {u"100%", u"100%"}, {u"%2541", u"%41"},
        {u"%zz%4", u"%zz%4"},          {u"caf%E9", u"caf\xDCE9"}, // a byte of no UTF-8 stays that byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUrlEscapes(AString(c.url)), AString(c.text));
    EXPECT_EQ(FolderOfUrl(AString(u"file://localhost/srv/My%20Music/Beyonc%C3%A9")), AString(u"/srv/My Music/Beyoncé/"));
    EXPECT_EQ(FolderOfUrl(AString(u"http://localhost/srv/")), AString());
}

using MusicFolderOfLibrary = TunesLibraryFixture;

TEST_F(MusicFolderOfLibrary, TheLoadedLibraryNamesTheFolderElseTheDefaultServes) {
    const AString fallback(dir.File("Music/iTunes/iTunes Music"));
    EXPECT_EQ(ReadMusicFolder(), fallback + "/") << "a new library names the default folder";

    WriteLibraryText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>Music Folder</key><string>file://localhost/srv/My%20Music/</string>\n</dict>\n</plist>\n");
    Restart();
    EXPECT_EQ(ReadMusicFolder(), AString(u"/srv/My Music/"));

    WriteLibraryText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
    Restart();
    EXPECT_EQ(ReadMusicFolder(), fallback);
    WriteLibraryText("<dict>\n<key>Music Folder</key>\n");
    Restart();
    EXPECT_EQ(ReadMusicFolder(), fallback) << "a library that cannot be read";
}

// Library files written by plistlib: values on the key's line (CR LF) or on the next, "&" as a
// reference. The music folder and the library's id are those of the loaded library in both, also
// when the user chose a library found elsewhere in place of a missing one.
TEST_F(MusicFolderOfLibrary, TheFolderAndTheIdAreReadWhereverTheValueStands) {
    WriteLibraryText("");
    const std::string usual = dir.File("Music/iTunes/iTunes Music Library.xml");
    const std::string elsewhere = dir.File("Musik/iTunes Music Library.xml");
    std::filesystem::create_directories(dir.File("Musik"));
    for (const auto& [library, layout] : {std::pair{usual, ""}, std::pair{usual, "--values-next-line"},
                                          std::pair{elsewhere, "--values-next-line"}}) {
        SCOPED_TRACE(library + layout);
        const std::string command =
            "python3 '" + FixturePath("../platform/itunes/write_app_library.py") + "' '" + library + "' " + layout;
        ASSERT_EQ(std::system(command.c_str()), 0);
        if (library == elsewhere) {
            std::filesystem::remove(usual);
            ASSERT_TRUE(ITunes::UseLibrary(AString(elsewhere)));
        }
        Restart();
        EXPECT_EQ(ReadMusicFolder(), AString(u"/srv/R&B/iTunes Media/"));
        uint64_t id = 0;
        EXPECT_EQ(LibraryPersistentId::Read({1, 2, 3}, id), 0);
        EXPECT_EQ(id, 0x89ABCDEF01234567u);
    }
}

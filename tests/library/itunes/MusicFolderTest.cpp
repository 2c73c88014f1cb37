/*
 * Tests reading the iTunes music folder from a home folder, and the URL decoding it relies on.
 * DecodeUrlEscapes turns %XX escapes into UTF-8 bytes and leaves malformed escapes as they are.
 * ReadMusicFolderIn falls back to "<root>/iTunes/iTunes Music" when the library file is missing or
 * names no folder. The last test has a Python script write real library files in two layouts and
 * reads both the folder and the library id from each.
 */
#include "library/itunes/MusicFolder.h"

#include "library/itunes/LibraryPersistentId.h"

#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// "%2541" is decoded once, to "%41", not twice. "caf%E9" yields U+DCE9 because the lone byte E9 is
// not UTF-8.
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
}

TEST(MusicFolderTest, TheLibraryFileNamesTheFolder) {
    TempDir home;
    const AString root(home.Path());
    // With no library file, the default folder has no trailing slash, and an empty root gives an
    // empty result.
    EXPECT_EQ(ReadMusicFolderIn(root), AString(home.Path() + "/iTunes/iTunes Music"));
    EXPECT_EQ(ReadMusicFolderIn(AString()), AString());

    std::filesystem::create_directories(home.File("iTunes"));
    WriteText(home.File("iTunes/iTunes Music Library.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n"
              "\t<key>Music Folder</key><string>file://localhost/srv/My%20Music/Beyonc%C3%A9</string>\r\n");
    EXPECT_EQ(ReadMusicFolderIn(root), AString(u"/srv/My Music/Beyoncé/"));

    WriteText(home.File("iTunes/iTunes Music Library.xml"), "<dict>\n<key>Tracks</key>\n</dict>\n");
    EXPECT_EQ(ReadMusicFolderIn(root), AString(home.Path() + "/iTunes/iTunes Music"));
}

// Library files written by plistlib: values on the key's line (CR LF) or on the next, "&" as a
// reference. The music folder and the library's id are read in both.
TEST(MusicFolderTest, TheFolderAndTheIdAreReadWhereverTheValueStands) {
    TempDir home;
    std::filesystem::create_directories(home.File("iTunes"));
    const std::string library = home.File("iTunes/iTunes Music Library.xml");
    // XDG_MUSIC_DIR is pointed at the temporary home for the loop and put back afterwards, or
    // unset if it had no value before.
    const char* old = std::getenv("XDG_MUSIC_DIR");
    const std::string oldHome = old ? old : "";
    setenv("XDG_MUSIC_DIR", home.Path().c_str(), 1);
    // The empty layout puts each value on its key's line; the other flag puts it on the next line.
    for (const char* layout : {"", "--values-next-line"}) {
        SCOPED_TRACE(layout);
        const std::string command =
            "python3 '" + FixturePath("../platform/itunes/write_app_library.py") + "' '" + library + "' " + layout;
        // A nonzero exit from the script stops this test, since the file would not be there to
        // read.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadMusicFolderIn(AString(home.Path())), AString(u"/srv/R&B/iTunes Media/"));
        uint64_t id = 0;
        // Read returns 0 when it succeeds and fills `id`.
        EXPECT_EQ(LibraryPersistentId::Read({1, 2, 3, 4}, id), 0);
        EXPECT_EQ(id, 0x89ABCDEF01234567u);
    }
    if (old)
        setenv("XDG_MUSIC_DIR", oldHome.c_str(), 1);
    else
        unsetenv("XDG_MUSIC_DIR");
}

// Which picture of a song's folder the stand-in takes as the track's artwork held apart from its file.
#include "platform/itunes/FolderPicture.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using itunesapp::FolderPictureOf;

TEST(FolderPictureTest, TheFirstNameInOrderIsTakenWhateverItsLetterCase) {
    const struct {
        const char* name;
        std::vector<std::string> files; // a name ending in "/" is a folder; "empty:" makes a file of no bytes
        std::string taken;
    } cases[] = {
        {"a name before an extension", {"cover.png", "Folder.JPG", "front.jpg"}, "cover.png"},
        {"jpg before png", {"folder.png", "FOLDER.jpg"}, "FOLDER.jpg"},
        {"spellings of one name in byte order", {"cover.jpg", "Cover.jpg", "COVER.JPG"}, "COVER.JPG"},
        {"the last of the names", {"album.png", "cover.jpeg", "covers.jpg", "back.jpg"}, "album.png"},
        {"an empty file or a folder is none", {"empty:cover.jpg", "folder.jpg/", "Front.png"}, "Front.png"},
        {"no picture", {"cover.gif", "Cover.jpg.bak"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir album;
        for (const std::string& file : c.files) {
            if (file.ends_with('/'))
                std::filesystem::create_directories(album.File(file));
            else if (file.starts_with("empty:"))
                WriteText(album.File(file.substr(6)), "");
            else
                WriteText(album.File(file), "picture");
        }
        const std::string song = album.File("01 Song.mp3");
        WriteText(song, "song");
        EXPECT_EQ(FolderPictureOf(song), c.taken.empty() ? "" : album.File(c.taken));
    }
    EXPECT_EQ(FolderPictureOf("/nonexistent/folder/song.mp3"), "");
}

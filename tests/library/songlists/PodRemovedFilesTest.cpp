// Where the songs removed from an iPod go, and what a stored folder means.

#include "library/songlists/PodRemovedFiles.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// The iPod's drive was stored as the folder when none was chosen: read back, it still means none.
TEST(PodRemovedFiles, AStoredDriveMeansNoFolderChosen) {
    const AString drive("/media/user/IPOD/");
    const struct {
        const char* stored;
        const char* chosen;
    } cases[] = {
        {"/media/user/IPOD/", ""},
        {"/media/user/IPOD", ""},
        {"", ""},
        {"/media/user/IPOD/Old", "/media/user/IPOD/Old"},
        {"/home/user/Removed", "/home/user/Removed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PodChosenRemovedFilesFolder(AString(c.stored), drive), AString(c.chosen)) << c.stored;
}

// A folder the user chose holds while it can be made; else the computer's folder named after the iPod.
TEST(PodRemovedFiles, AChosenFolderHoldsWhileItCanBeMade) {
    TempDir dir;
    const AString drive(dir.Text("pod/"));
    const AString chosen(dir.Text("kept"));
    EXPECT_EQ(PodRemovedFilesFolder(chosen, drive, AString("Pod")), chosen);
    if (LibraryRemovedFilesBase().IsEmpty())
        GTEST_SKIP() << "no music folder";
    AString computer = LibraryRemovedFilesBase();
    computer.AppendPath("AC_DC Pod");
    for (const char* unreachable : {"", "relative/folder", "/no/such/parent/folder"})
        EXPECT_EQ(PodRemovedFilesFolder(AString(unreachable), drive, AString("AC/DC Pod")), computer) << unreachable;
}

// The iPod's name is a free string of its database: the folder named after it stays one safe entry
// of the library's folder, else takes the volume's name, else "iPod".
TEST(PodRemovedFiles, TheFolderNameIsOneSafeNameOfTheLibrarysFolder) {
    const std::u16string straddling = std::u16string(254, u'a') + std::u16string(46, u'\u00e9');
    const std::u16string threeByte = std::u16string(253, u'b') + std::u16string(47, u'\u20ac');
    const std::u16string spaceAtCut = std::u16string(253, u'c') + u" " + std::u16string(46, u'\u00e9');
    const struct {
        std::u16string pod;
        const char* drive;
        std::u16string folder;
    } cases[] = {
        {u".", "/media/user/POD5/", u"POD5"},
        {u"..", "/media/user/POD5/", u"POD5"},
        {u"", "/media/user/POD5/", u"POD5"},
        {u"  .x. ", "/media/user/POD5/", u"x"},
        {u"a/b", "/media/user/POD5/", u"a_b"},
        {u"../..", "/media/user/POD5/", u"_"},
        {std::u16string(u"a\0b", 3), "/media/user/POD5/", u"a_b"},
        {u"iTunes Music", "/media/user/POD5/", u"POD5"},
        {u"removed files", "/media/user/POD5/", u"POD5"},
        {u"iTunes Music Library.xml", "/media/user/POD5/", u"POD5"},
        {u"..", "/media/user/../", u"iPod"},
        {u"..", "/", u"iPod"},
        {u"Tool Pod", "/media/user/POD5/", u"Tool Pod"},
        // At most 255 bytes, cut where a character starts, and no edge left at the cut.
        {straddling, "/media/user/POD5/", std::u16string(254, u'a')},
        {threeByte, "/media/user/POD5/", std::u16string(253, u'b')},
        {spaceAtCut, "/media/user/POD5/", std::u16string(253, u'c')},
    };
    for (const auto& c : cases) {
        const AString name = PodRemovedFilesName(AString(c.pod), AString(c.drive));
        EXPECT_EQ(name, AString(c.folder)) << AString(c.pod).ToUtf8();
        EXPECT_LE(name.ToSystem8Bit().size(), 255u);
    }
}

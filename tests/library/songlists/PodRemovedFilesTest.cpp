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

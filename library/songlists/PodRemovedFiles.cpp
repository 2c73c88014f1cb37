/*
 * Picks the folder and name for songs removed from an iPod: a folder the user chose when its
 * parent exists, else a folder beside the library's music folder named after the iPod, avoiding
 * names the library uses itself.
 */
#include "library/songlists/PodRemovedFiles.h"

#include "foundation/FileOps.h"
#include "library/entries/FileNameRule.h"
#include "library/itunes/MusicFolder.h"
#include "library/songlists/ADir.h"
#include "platform/files/PathSeparator.h"

namespace {

constexpr const char* kDefaultMusicFolderName = "iTunes Music";
constexpr const char* kLibraryFileName = "iTunes Music Library.xml";
constexpr const char* kFallbackName = "iPod";

bool IsChosenFolderReachable(const AString& chosen) {
    // Only absolute paths count, and only the chosen folder's parent must exist; the folder itself
    // may be created later.
    if (chosen.IsEmpty() || chosen.GetAt(0) != kPathSeparator)
        return false;
    const int separator = chosen.ReverseFind(kPathSeparator);
    // For "/x" the separator sits at 0, so the root "/" is checked.
    return DirectoryExists(separator == 0 ? AString("/") : chosen.Left(separator));
}

AString LastLevelOf(const AString& path) {
    const AString trimmed = WithoutTrailingSeparators(path);
    // Trailing separators are dropped first: "/Volumes/POD/" gives "POD"; a path without
    // separators gives itself, as ReverseFind's -1 plus 1 is 0.
    return trimmed.Mid(trimmed.ReverseFind(kPathSeparator) + 1);
}

// The entries of the library's folder that are its own; letter case aside, for volumes that ignore it.
bool IsLibraryEntry(const AString& name) {
    const AString musicFolder = LastLevelOf(ReadMusicFolder());
    for (const AString& own : {AString(kDefaultMusicFolderName), AString(ADir::kRemovedFilesName),
                               AString(kLibraryFileName), musicFolder}) {
        // An empty name, such as an unread music folder's last level, never matches.
        if (!own.IsEmpty() && name.CompareNoCase(own) == 0)
            return true;
    }
    return false;
}

} // namespace

AString LibraryRemovedFilesBase() {
    // A music folder at the top of the file system has no folder beside it to hold removed files.
    const AString parent = ParentFolderOf(WithoutTrailingSeparators(ReadMusicFolder()));
    // A music folder directly below the root gives an empty base, which sends removed files to the
    // iPod's drive.
    return parent == AString("/") ? AString() : parent;
}

AString PodRemovedFilesName(const AString& podName, const AString& drive) {
    for (const AString& candidate : {podName, LastLevelOf(drive)}) {
        const AString name = SingleSafeName(candidate);
        if (!name.IsEmpty() && !IsLibraryEntry(name))
            return name;
    }
    AString name(kFallbackName);
    // Underscores are appended until the name is free: "iPod", then "iPod_", then "iPod__".
    while (IsLibraryEntry(name))
        name += u'_';
    return name;
}

AString PodRemovedFilesFolder(const AString& chosen, const AString& drive, const AString& podName) {
    if (IsChosenFolderReachable(chosen))
        return chosen;
    AString folder = LibraryRemovedFilesBase();
    if (folder.IsEmpty())
        return drive;
    folder.AppendPath(PodRemovedFilesName(podName, drive));
    return folder;
}

AString PodChosenRemovedFilesFolder(const AString& stored, const AString& drive) {
    // Compared without trailing separators, so "/Volumes/POD/" still matches "/Volumes/POD"; an
    // empty drive never matches.
    if (!drive.IsEmpty() && WithoutTrailingSeparators(stored) == WithoutTrailingSeparators(drive))
        return AString();
    return stored;
}

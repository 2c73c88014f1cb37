#include "library/songlists/PodRemovedFiles.h"

#include "foundation/FileOps.h"
#include "library/entries/FileNameRule.h"
#include "library/itunes/MusicFolder.h"
#include "platform/files/PathSeparator.h"

namespace {

bool IsChosenFolderReachable(const AString& chosen) {
    if (chosen.IsEmpty() || chosen.GetAt(0) != kPathSeparator)
        return false;
    const int separator = chosen.ReverseFind(kPathSeparator);
    return DirectoryExists(separator == 0 ? AString("/") : chosen.Left(separator));
}

} // namespace

AString LibraryRemovedFilesBase() {
    // A music folder at the top of the file system has no folder beside it to hold removed files.
    const AString parent = ParentFolderOf(WithoutTrailingSeparators(ReadMusicFolder()));
    return parent == AString("/") ? AString() : parent;
}

AString PodRemovedFilesFolder(const AString& chosen, const AString& drive, const AString& podName) {
    if (IsChosenFolderReachable(chosen))
        return chosen;
    AString folder = LibraryRemovedFilesBase();
    if (folder.IsEmpty())
        return drive;
    folder.AppendPath(SanitizedFileName(podName.IsEmpty() ? AString("iPod") : podName, u'_', false));
    return folder;
}

AString PodChosenRemovedFilesFolder(const AString& stored, const AString& drive) {
    if (!drive.IsEmpty() && WithoutTrailingSeparators(stored) == WithoutTrailingSeparators(drive))
        return AString();
    return stored;
}

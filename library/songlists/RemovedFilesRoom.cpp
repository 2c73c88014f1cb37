#include "library/songlists/RemovedFilesRoom.h"

#include "foundation/AProgress.h"
#include "foundation/FileOps.h"
#include "library/songlists/ADir.h"
#include "platform/files/NativeFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct RemovedFile {
    int64_t modified;
    std::string path;
    uint64_t freedBytes;
};

// The listing's status follows links; a link may lead out of "Removed Files" to the user's own files.
bool IsLink(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

// A file linked from elsewhere too keeps its blocks when this name goes: deleting it frees nothing.
bool FreesRoom(const nativefiles::PathStatus& status) {
    return status.isRegularFile && status.linkCount == 1;
}

void CollectFiles(const std::string& folder, std::vector<RemovedFile>& files) {
    std::vector<nativefiles::DirectoryEntry> entries;
    if (!nativefiles::ListDirectoryWithStatus(folder, entries, nativefiles::Listing::WithoutTemporaries))
        return;
    for (const nativefiles::DirectoryEntry& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        if (IsLink(path))
            continue;
        if (entry.isDirectory)
            CollectFiles(path, files);
        else if (FreesRoom(entry.status))
            files.push_back({entry.status.modifiedUnix, path, entry.status.allocatedBytes});
    }
}

// The target may not exist yet: the volume is the one of the nearest folder that does.
uint64_t DeviceOf(std::string path) {
    for (;;) {
        const nativefiles::PathStatus status = nativefiles::GetStatus(path);
        if (status.exists || path.empty() || path == "/")
            return status.exists ? status.device : 0;
        path = nativefiles::ParentOf(path);
    }
}

} // namespace

// The room is asked first: the place of "Removed Files" is looked for only when a copy lacks it.
bool RemovedFilesRoom::MakeRoom(const ADir& list, const AString& target, uint64_t bytes, AProgress& progress) {
    uint64_t free = 0;
    if (GetFreeSpace(target, free) != 0)
        return false;
    const uint64_t needed = bytes + kMargin;
    if (free >= needed)
        return true;
    if (!list.GetKeepRemovedFiles())
        return false;
    const std::string folder = list.RemovedFilesPlace().ToSystem8Bit();
    const nativefiles::PathStatus status = nativefiles::GetStatus(folder);
    if (!status.exists || !status.isDirectory || status.device != DeviceOf(target.ToSystem8Bit()))
        return false;
    std::vector<RemovedFile> files;
    CollectFiles(folder, files);
    // A copy that would not fit even then takes nothing: no removed file goes for nothing.
    uint64_t removable = 0;
    for (const RemovedFile& file : files)
        removable += file.freedBytes;
    if (free + removable < needed)
        return false;
    std::sort(files.begin(), files.end(), [](const RemovedFile& a, const RemovedFile& b) {
        return std::tie(a.modified, a.path) < std::tie(b.modified, b.path);
    });
    for (const RemovedFile& file : files) {
        if (free >= needed)
            break;
        if (!nativefiles::RemoveFile(file.path))
            continue;
        progress.Log(AString("Deleted from Removed Files to make room: ") + AString::FromSystem8Bit(file.path) +
                     "\r\n");
        if (GetFreeSpace(target, free) != 0)
            return false;
    }
    return free >= needed;
}

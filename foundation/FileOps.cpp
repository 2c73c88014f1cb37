/*
 * Routes every file query and change through native calls, converting each AString path to the
 * system's 8-bit form at the call. A path that starts with '?' is remote: its existence, size and
 * time come from the shared RemoteFileCache instance, while a local path comes from a native
 * status. Times travel as seconds since 1904 and are converted to and from Unix seconds only at
 * the native boundary. Changing operations return 0 or an error code. Their force flag clears a
 * read-only bit for one attempt and sets it back if that attempt fails. CopyFileChecked chains the
 * room check, the copy and a size-and-time comparison, in that order.
 */
#include "foundation/FileOps.h"

#include "foundation/ErrorCodes.h"
#include "foundation/RemoteFileCache.h"
#include "platform/files/NativeFiles.h"
#include "platform/files/PathSeparator.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace {

using nativefiles::PathStatus;

PathStatus StatusOf(const AString& path) {
    return nativefiles::GetStatus(path.ToSystem8Bit());
}

// What is known of a local or remote path.
FileInfo InfoOf(const AString& path) {
    // A missing path leaves the default FileInfo, whose exists field is zero.
    FileInfo info;
    if (IsRemotePath(path))
        RemoteFileCache::Instance().GetFileInfo(path, info);
    else
        GetFileInfo(path, info);
    return info;
}

// The path itself when it exists, else its nearest existing folder.
std::string NearestExisting(std::string path) {
    // Stopping at "/" or "." ends the walk for a path none of whose folders exist.
    while (!nativefiles::GetStatus(path).exists && path != "/" && path != ".")
        path = nativefiles::ParentOf(path);
    return path;
}

// The system's seconds since 1904 as Unix seconds; false for a time no calendar can show.
bool ToUnixTime(uint64_t macTime, int64_t& unixTime) {
    // A larger value would turn negative when MacToUnixTime casts it to a signed count.
    if (macTime > static_cast<uint64_t>(INT64_MAX))
        return false;
    unixTime = MacToUnixTime(macTime);
    const time_t asTime = static_cast<time_t>(unixTime);
    std::tm local{};
    // Rejects a time whose year localtime_r cannot represent, so no file is given a time outside
    // that range.
    return localtime_r(&asTime, &local) != nullptr;
}

// Runs `operation`; when it fails on a read-only `subject` and `force` is set, clears the bit and runs
// it once more. Returns 0, `forcedFailure` (the bit set back) or `failure`.
template <typename Operation>
int WithReadOnlyForce(const std::string& subject, bool force, int forcedFailure, int failure,
                      Operation operation) {
    // The read-only bit is read before the first attempt, so a failure on a writable subject
    // returns `failure` at once, with no retry.
    const bool readOnly = nativefiles::GetStatus(subject).isReadOnly;
    if (!readOnly)
        return operation() ? 0 : failure;
    if (!force)
        return failure;
    if (!nativefiles::SetReadOnly(subject, false))
        return forcedFailure;
    if (operation())
        return 0;
    // Puts the bit back so a failed forced attempt leaves the subject as it was; the result of
    // this call is not checked.
    nativefiles::SetReadOnly(subject, true);
    return forcedFailure;
}

} // namespace

uint64_t UnixToMacTime(int64_t unixSeconds) {
    // For example, Unix time 0 becomes 2082830400.
    return static_cast<uint64_t>(unixSeconds + static_cast<int64_t>(kMacTimeOffset));
}

int64_t MacToUnixTime(uint64_t macSeconds) {
    return static_cast<int64_t>(macSeconds) - static_cast<int64_t>(kMacTimeOffset);
}

AString WithoutTrailingSeparators(const AString& path) {
    AString result = path;
    // The length test keeps a lone "/" intact; "/a/b//" becomes "/a/b".
    while (result.GetLength() > 1 && result.GetAt(result.GetLength() - 1) == kPathSeparator)
        result.Truncate(result.GetLength() - 1);
    return result;
}

AString ParentFolderOf(const AString& path) {
    const int separator = path.ReverseFind(kPathSeparator);
    // "/a/b" gives "/a", "/a" gives "/" (separator at 0), and "a" gives "" (no separator).
    return separator <= 0 ? AString(separator == 0 ? "/" : "") : path.Left(separator);
}

bool IsRemotePath(const AString& path) {
    // A lone "?" counts as local, because a remote path needs at least one character after the
    // marker.
    return path.GetLength() > 1 && path.GetAt(0) == u'?';
}

bool IsReadOnly(const AString& path) {
    const PathStatus status = StatusOf(path);
    // A missing path is reported as not read-only.
    return status.exists && status.isReadOnly;
}

int SetReadOnly(const AString& path, bool readOnly) {
    return nativefiles::SetReadOnly(path.ToSystem8Bit(), readOnly) ? 0 : kErrorSetReadOnly;
}

void GetFileInfo(const AString& path, FileInfo& info) {
    info = FileInfoOfStatus(StatusOf(path));
}

// A folder reports only that it exists and is a folder. Its hidden flag, size and time stay at
// their defaults.
FileInfo FileInfoOfStatus(const PathStatus& status) {
    FileInfo info;
    if (!status.exists)
        return info;
    info.exists = 1;
    info.isDirectory = status.isDirectory ? 1 : 0;
    if (status.isDirectory)
        return info;
    info.notHidden = status.isHidden ? 0 : 1;
    info.size = status.size;
    info.modTime = UnixToMacTime(status.modifiedUnix);
    return info;
}

uint64_t GetFileModTime(const AString& path) {
    return InfoOf(path).modTime;
}

uint64_t GetFileSize64(const AString& path) {
    return InfoOf(path).size;
}

bool FileExists(const AString& path) {
    // A remote file counts as existing whenever the cache knows it, whereas a local one must be
    // readable.
    if (IsRemotePath(path))
        return InfoOf(path).exists != 0;
    return nativefiles::IsReadableFile(path.ToSystem8Bit());
}

bool DirectoryExists(const AString& path) {
    return StatusOf(path).isDirectory;
}

int CreateDirectoryPath(const AString& path) {
    const std::string native = path.ToSystem8Bit();
    // An absolute path starts the build at the root. Empty components are skipped by the end >
    // start test, so "/a//b/" creates "/a" and then "/a/b".
    std::string built = native.starts_with(kPathSeparator) ? std::string(1, kPathSeparator) : "";
    size_t start = 0;
    // The `<=` lets the last component run when no separator follows it. After the final
    // component, start passes the size and the loop ends.
    while (start <= native.size()) {
        size_t end = native.find(kPathSeparator, start);
        if (end == std::string::npos)
            end = native.size();
        if (end > start) {
            built += native.substr(start, end - start);
            if (!nativefiles::GetStatus(built).isDirectory && !nativefiles::MakeDirectory(built))
                return kErrorCreateDirectory;
            built += kPathSeparator;
        }
        start = end + 1;
    }
    return 0;
}

// The tests run in a fixed order that decides the code: a missing path, then a time that does not
// convert, then a folder, then the read-only handling.
int SetFileModTime(const AString& path, uint64_t macTime, bool force) {
    const std::string native = path.ToSystem8Bit();
    const PathStatus status = nativefiles::GetStatus(native);
    if (!status.exists)
        return kErrorModTimeNoAttributes;
    int64_t unixTime = 0;
    if (!ToUnixTime(macTime, unixTime))
        return kErrorModTimeConvert;
    if (status.isDirectory)
        return kErrorModTimeOpen;
    if (!status.isReadOnly)
        return nativefiles::SetModifiedTime(native, unixTime) ? 0 : kErrorModTimeSet;
    if (!force)
        return kErrorModTimeOpen;
    if (!nativefiles::SetReadOnly(native, false))
        return kErrorModTimeForcedOpen;
    const bool set = nativefiles::SetModifiedTime(native, unixTime);
    // The bit is restored whether or not the time was set.
    nativefiles::SetReadOnly(native, true);
    return set ? 0 : kErrorModTimeForcedSet;
}

int DeleteFileLong(const AString& path, bool force) {
    const std::string native = path.ToSystem8Bit();
    // A folder, or nothing at the path, is refused before any attempt.
    if (!nativefiles::GetStatus(native).exists || nativefiles::GetStatus(native).isDirectory)
        return kErrorDelete;
    return WithReadOnlyForce(native, force, kErrorDeleteForced, kErrorDelete,
                             [&] { return nativefiles::RemoveFile(native); });
}

int MoveFileLong(const AString& source, const AString& target, bool force) {
    const std::string from = source.ToSystem8Bit();
    const std::string to = target.ToSystem8Bit();
    // Any result other than Moved or CrossDevice, including an existing target, ends in
    // kErrorMove.
    switch (nativefiles::MoveNoReplace(from, to)) {
    case nativefiles::MoveResult::Moved:
        return 0;
    case nativefiles::MoveResult::CrossDevice:
        break;
    default:
        return kErrorMove;
    }
    // Another filesystem: copy, then delete the source once the copy is on the disk; on any failure
    // the source stays.
    if (nativefiles::GetStatus(to).exists)
        return kErrorMove;
    // The existence test above matters because this copy replaces its target; without the test,
    // the copy path would overwrite a file that the rename path refuses to touch.
    if (nativefiles::CopyFileReplacing(from, to, {}) != nativefiles::CopyOutcome::Copied)
        return kErrorMove;
    const int deleted = DeleteFileLong(source, force);
    if (deleted != 0) {
        // Removes the copy when the source cannot be deleted, so the file does not end up in both
        // places.
        nativefiles::RemoveFile(to);
        return deleted == kErrorDeleteForced ? kErrorMoveForced : kErrorMove;
    }
    return 0;
}

int CopyFileLong(const AString& source, const AString& target, bool force) {
    const std::string from = source.ToSystem8Bit();
    const std::string to = target.ToSystem8Bit();
    // Copying a file onto itself succeeds without touching it.
    if (nativefiles::SameFile(from, to))
        return 0;
    const PathStatus targetStatus = nativefiles::GetStatus(to);
    if (targetStatus.isDirectory)
        return kErrorCopy;
    // A read-only target is refused here unless force is set, so the forced code below is reached
    // only when force was given.
    if (targetStatus.exists && targetStatus.isReadOnly && !force)
        return kErrorCopy;
    const bool copied = nativefiles::CopyFileReplacing(from, to, {}) == nativefiles::CopyOutcome::Copied;
    if (copied)
        return 0;
    return targetStatus.isReadOnly ? kErrorCopyForced : kErrorCopy;
}

bool TimesMatch(uint64_t a, uint64_t b) {
    const uint64_t difference = a > b ? a - b : b - a;
    // For example, times 3600 seconds apart match as an hour's shift, while times 120 seconds
    // apart do not.
    return difference <= 60 || (difference >= 3540 && difference <= 3660);
}

bool FilesMatch(const AString& a, const AString& b) {
    const FileInfo first = InfoOf(a);
    const FileInfo second = InfoOf(b);
    // A missing path or a folder on either side never matches.
    if (!first.exists || first.isDirectory || !second.exists || second.isDirectory)
        return false;
    return first.size == second.size && TimesMatch(first.modTime, second.modTime);
}

// The path is asked first: it mostly exists, and finding that out would walk it once more.
int GetFreeSpace(const AString& path, uint64_t& bytes) {
    const std::string native = path.ToSystem8Bit();
    // The nearest existing folder is asked only when the path itself fails.
    return nativefiles::GetFreeSpace(native, bytes) || nativefiles::GetFreeSpace(NearestExisting(native), bytes)
               ? 0
               : kErrorFreeSpace;
}

bool IsOnReadOnlyVolume(const AString& path) {
    const std::string native = path.ToSystem8Bit();
    // A relative or empty path is never reported as read-only.
    if (native.empty() || native.front() != kPathSeparator)
        return false;
    return nativefiles::IsOnReadOnlyVolume(NearestExisting(native));
}

// The copy is written beside the target, which stays until the copy is whole: the volume must hold
// the whole new file. What killed copies left in the target's folder counts as room: when the room is
// short it is removed first (the copy would remove it anyway), and only then, since the listing of a
// large folder costs as much as the copy of a small song.
int CheckRoomForCopy(const AString& source, const AString& target) {
    const uint64_t newSize = GetFileSize64(source);
    uint64_t freeBytes = 0;
    if (const int result = GetFreeSpace(target, freeBytes))
        return result;
    // A zero size, which is also what a missing source reports, always passes. The test is strict:
    // 5 MB free for a 5 MB file falls through to the cleanup.
    if (newSize == 0 || freeBytes > newSize)
        return 0;
    // The free space is asked again after this cleanup, because it may have freed room.
    nativefiles::RemoveStaleTemporaries(target.ToSystem8Bit());
    if (const int result = GetFreeSpace(target, freeBytes))
        return result;
    return freeBytes > newSize ? 0 : kErrorNoSpace;
}

int CopyFileChecked(const AString& source, const AString& target, bool force) {
    if (const int result = CheckRoomForCopy(source, target))
        return result;
    if (const int result = CopyFileLong(source, target, force))
        return result;
    // The comparison relies on the copy keeping the source's time; a size or time mismatch is
    // reported as a failed verification.
    return FilesMatch(source, target) ? 0 : kErrorUnableToVerify;
}

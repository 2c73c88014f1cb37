/*
 * Copies song files: a copy that touches the remote link goes to the remote cache, and a local one
 * goes to the native copy. Small copies that must be synced at once go through CopyFileLong.
 * Others go through CopyReplacing, which hands the sync choice, the cancel check and, for large
 * files, chunked progress to the native copy. Each finished copy is then compared with its source.
 * FlushVolume and ClearStaleTemporaries serve a writer that defers syncing to one volume flush per
 * run.
 */
#include "foundation/CopyWithProgress.h"

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RemoteFileCache.h"
#include "platform/files/NativeFiles.h"

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Turns a native copy outcome into a result code; a write failure, and any outcome not listed,
// gives kErrorWrite.
int ResultOf(nativefiles::CopyOutcome outcome) {
    switch (outcome) {
    case nativefiles::CopyOutcome::Copied:
        return 0;
    case nativefiles::CopyOutcome::Stopped:
        return kUserCancel;
    case nativefiles::CopyOutcome::SourceOpenFailed:
    case nativefiles::CopyOutcome::TargetOpenFailed:
        return kErrorOpen;
    case nativefiles::CopyOutcome::ReadFailed:
        return kErrorRead;
    case nativefiles::CopyOutcome::SourceShort:
        return kErrorEndOfStream;
    case nativefiles::CopyOutcome::TimesFailed:
        return kErrorSetFileTimes;
    case nativefiles::CopyOutcome::TargetTaken:
        return kErrorNameTaken;
    case nativefiles::CopyOutcome::WriteFailed:
        break;
    }
    return kErrorWrite;
}

int CopyReplacing(const AString& source, const AString& target, uint64_t size, const CancelCallback& cancel,
                  AProgress* progress, bool force, bool sync, bool onlyAsNew = false,
                  nativefiles::StaleTemporaries stale = nativefiles::StaleTemporaries::ClearedByEachWrite) {
    const std::string to = target.ToSystem8Bit();
    const nativefiles::PathStatus targetStatus = nativefiles::GetStatus(to);
    // When source and target are already one file, there is nothing to copy and the result is
    // success.
    if (targetStatus.exists && nativefiles::SameFile(source.ToSystem8Bit(), to))
        return 0;
    // A folder is never replaced, and a read-only target is replaced only when forced.
    if (targetStatus.isDirectory || (targetStatus.isReadOnly && !force))
        return kErrorOpen;
    nativefiles::CopyControl control;
    control.sync = sync;
    control.onlyAsNew = onlyAsNew;
    control.staleTemporaries = stale;
    // The stop check holds `cancel` by reference, which stays valid because the native copy
    // returns before this function does; with no callback, the copy is never stopped.
    control.shouldStop = [&cancel] { return cancel && cancel() != 0; };
    // From 10485760 bytes, the copy goes in 1048576-byte chunks with progress as a share of the
    // size: a 20 MiB file reports 0.05 after its first chunk.
    const bool chunked = size >= kChunkedCopyThreshold;
    if (chunked) {
        control.chunkSize = kCopyChunkSize;
        control.onProgress = [progress, size](uint64_t done) {
            if (progress)
                progress->SetPos(static_cast<double>(done) / static_cast<double>(size));
        };
    }
    if (progress && chunked)
        progress->PushRange(1.0);
    const nativefiles::CopyOutcome outcome =
        nativefiles::CopyFileReplacing(source.ToSystem8Bit(), to, control);
    if (progress && chunked)
        progress->PopRange();
    return ResultOf(outcome);
}

} // namespace

int CopyWithProgress(const AString& source, const AString& target, const CancelCallback& cancel,
                     AProgress* progress, bool force, CopyDurability durability) {
    const bool remoteSource = IsRemotePath(source);
    const bool remoteTarget = IsRemotePath(target);
    // Local to remote and remote to local go to the remote cache; remote to remote is refused.
    if (!remoteSource && remoteTarget)
        return RemoteFileCache::Instance().CopyWithProgressRemote(source, target, force, progress, cancel);
    if (remoteSource && !remoteTarget)
        return RemoteFileCache::Instance().MoveRemoteFileLocal(source, target, progress, cancel);
    if (remoteSource)
        return kErrorNotSupported;
    // A writer that flushes its volume itself has checked the room for its copies and its own records.
    if (durability == CopyDurability::SyncedNow) {
        if (const int result = CheckRoomForCopy(source, target))
            return result;
    }
    const uint64_t size = GetFileSize64(source);
    // An existing target is always synced before it is replaced, even when the writer would flush
    // the volume later.
    const bool syncNow =
        durability == CopyDurability::SyncedNow || nativefiles::GetStatus(target.ToSystem8Bit()).exists;
    const auto stale = durability == CopyDurability::AtVolumeFlush ? nativefiles::StaleTemporaries::ClearedOncePerRun
                                                                   : nativefiles::StaleTemporaries::ClearedByEachWrite;
    // Only small copies that are synced at once take the single-step CopyFileLong; a small new
    // file under AtVolumeFlush still goes through CopyReplacing, without a sync.
    const int result = size < kChunkedCopyThreshold && syncNow
                           ? CopyFileLong(source, target, force)
                           : CopyReplacing(source, target, size, cancel, progress, force, syncNow, false, stale);
    if (result != 0)
        return result;
    return FilesMatch(source, target) ? 0 : kErrorUnableToVerify;
}

int CopyToNewName(const AString& source, const AString& target, const CancelCallback& cancel, AProgress* progress,
                  bool& taken) {
    taken = false;
    if (IsRemotePath(source) || IsRemotePath(target))
        return kErrorNotSupported;
    if (const int result = CheckRoomForCopy(source, target))
        return result;
    // Not forced, synced, and only as a new name: a name taken during the copy comes back as
    // kErrorNameTaken.
    const int result = CopyReplacing(source, target, GetFileSize64(source), cancel, progress, false, true, true);
    taken = result == kErrorNameTaken;
    if (result != 0)
        return result;
    if (FilesMatch(source, target))
        return 0;
    // A copy that does not match its source is removed, so that no unverified file keeps the
    // song's name.
    nativefiles::RemoveFile(target.ToSystem8Bit());
    return kErrorUnableToVerify;
}

void ClearStaleTemporaries(const AString& folder) {
    nativefiles::RemoveStaleTemporariesIn(folder.ToSystem8Bit());
}

// The volume flush (syncfs) writes the data and folder entries of every copy of a run in one pass; a
// sync of each file would force the filesystem's metadata out once for every file.
int FlushVolume(const AString& path) {
    // syncfs needs a descriptor on the volume; opening the path read-only gives one for either a
    // folder or a file.
    const int folder = open(path.ToSystem8Bit().c_str(), O_RDONLY | O_CLOEXEC);
    if (folder < 0)
        return kErrorWrite;
    const bool flushed = syncfs(folder) == 0;
    close(folder);
    return flushed ? 0 : kErrorWrite;
}

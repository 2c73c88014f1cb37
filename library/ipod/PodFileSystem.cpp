/*
 * Carries out each file-system step of a database save against the real disk, each through one
 * POSIX call or one nativefiles helper, and Native hands every caller the same instance.
 * WriteNewFile is the only non-virtual part. It drives Write, Flush and then Close on a descriptor
 * the caller made with CreateBeside or CreateNew. Because it calls the virtual steps, a subclass
 * that overrides one of them also changes what WriteNewFile does. CanExchangeBeside tries a real
 * exchange with CreateBeside, Exchange and Remove.
 */
#include "library/ipod/PodFileSystem.h"

#include "foundation/AFile.h"
#include "foundation/AString.h"
#include "foundation/ErrorCodes.h"
#include "foundation/RecordIO.h"
#include "platform/files/NativeFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kNoMemory = -1;

} // namespace

// A function-local static is built on the first call, and every later call returns that same
// object.
PodFileSystem& PodFileSystem::Native() {
    static PodFileSystem native;
    return native;
}

bool PodFileSystem::GetRoom(const std::string& folder, Room& room) {
    struct statvfs volume {};
    // A zero fragment size is refused, so the blockSize this puts in Room is never 0.
    if (statvfs(folder.c_str(), &volume) != 0 || volume.f_frsize == 0)
        return false;
    // The available block count is widened to 64 bits before it is multiplied. For example, 1000
    // free blocks of 4096 bytes give 4096000 bytes. f_bavail counts the blocks open to
    // unprivileged users, not every free block.
    room.freeBytes = uint64_t{volume.f_bavail} * volume.f_frsize;
    room.blockSize = volume.f_frsize;
    return true;
}

bool PodFileSystem::CanExchangeBeside(const std::string& target) {
    std::string first;
    std::string second;
    const nativefiles::FileDescriptor a = CreateBeside(target, first);
    // The second file is made only when the first one opened.
    const nativefiles::FileDescriptor b =
        a.IsOpen() ? CreateBeside(target, second) : nativefiles::FileDescriptor();
    // The exchange is tried only when both files exist. Each file that was made is removed
    // afterwards, whatever the result.
    const bool exchanged = b.IsOpen() && Exchange(first, second) == ExchangeResult::Exchanged;
    if (a.IsOpen())
        Remove(first);
    if (b.IsOpen())
        Remove(second);
    return exchanged;
}

nativefiles::FileDescriptor PodFileSystem::CreateBeside(const std::string& target, std::string& path) {
    nativefiles::FileDescriptor file = nativefiles::CreateTemporaryBeside(target, path);
    struct stat old {};
    // The target's permission bits, masked with 07777, are kept and owner-write is added so the
    // new file can be filled. For example, a 0444 target gives 0644. When the target cannot be
    // stat'ed, the new file gets kNewFileMode.
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) | S_IWUSR : kNewFileMode;
    // A file that did not open gets no mode change, but it is still returned, closed, so the
    // caller can see the failure.
    if (file.IsOpen())
        fchmod(file.Get(), mode);
    return file;
}

nativefiles::FileDescriptor PodFileSystem::CreateNew(const std::string& path) {
    return nativefiles::FileDescriptor(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
}

void PodFileSystem::RemoveStaleTemporaries(const std::string& target) {
    nativefiles::RemoveStaleTemporaries(target);
}

nativefiles::FileDescriptor PodFileSystem::Claim(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link at `path` rather than claiming the file it points to.
    nativefiles::FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // The shared, non-blocking flock lets many claims on one file coexist, but it fails at once
    // while another descriptor holds an exclusive lock. On that failure the descriptor is closed,
    // so the caller gets one that is not open.
    if (file.IsOpen() && flock(file.Get(), LOCK_SH | LOCK_NB) != 0)
        file.Close();
    return file;
}

bool PodFileSystem::Write(int file, std::span<const uint8_t> bytes) {
    return nativefiles::WriteAll(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool PodFileSystem::Flush(int file) {
    // fdatasync forces the data, plus the metadata needed to read it back such as the length, but
    // not, for example, access times.
    return fdatasync(file) == 0;
}

bool PodFileSystem::ReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
    AFile file;
    if (file.Open(AString(path), AFile::kModeRead, false) != 0)
        return false;
    // Reads exactly the length the open file reports. kNoMemory is the code returned when no
    // buffer of that size can be had.
    return recordio::ReadBytes(file, file.GetLength(), bytes, kNoMemory) == 0;
}

PodFileSystem::ExchangeResult PodFileSystem::Exchange(const std::string& a, const std::string& b) {
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return ExchangeResult::Exchanged;
    // EINVAL and ENOSYS mean this file system or kernel does not support RENAME_EXCHANGE. Any
    // other errno counts as a failure of this one exchange.
    return errno == EINVAL || errno == ENOSYS ? ExchangeResult::Unsupported : ExchangeResult::Failed;
}

bool PodFileSystem::RenameOver(const std::string& from, const std::string& to) {
    return nativefiles::RenameOver(from, to);
}

bool PodFileSystem::Remove(const std::string& path) {
    return nativefiles::RemoveFile(path);
}

bool PodFileSystem::SyncFolderOf(const std::string& path) {
    return nativefiles::SyncDirectoryOf(path);
}

bool PodFileSystem::WriteNewFile(nativefiles::FileDescriptor file, std::span<const uint8_t> bytes) {
    // Wraps the span in a source that hands all of it to the sink in one call, and turns the int
    // result into true only for 0.
    return WriteNewFile(std::move(file), [bytes](const ByteSink& sink) { return sink(bytes); }) == 0;
}

int PodFileSystem::WriteNewFile(nativefiles::FileDescriptor file, const ByteSource& source) {
    const int descriptor = file.Get();
    // The sink writes each span through the virtual Write and turns a failed write into
    // kErrorWrite. The source returns the first nonzero result it gets.
    int result = source([this, descriptor](std::span<const uint8_t> bytes) {
        return Write(descriptor, bytes) ? 0 : kErrorWrite;
    });
    // Flush runs only after every byte was written. A failed flush becomes kErrorWrite.
    if (result == 0 && !Flush(descriptor))
        result = kErrorWrite;
    // Close runs even after an earlier error, so the descriptor is always closed. A close failure
    // replaces the result only when it was still 0, so the first error is the one returned.
    if (!file.Close() && result == 0)
        result = kErrorWrite;
    return result;
}

/*
 * Mounts a size-limited tmpfs in a private mount namespace, remounts it read-only or writable, and
 * measures or takes up its free space with a preallocated file; the remounts report false once the
 * mount could not be made.
 */
#include "support/MountedTmpfs.h"

#include "platform/files/NativeFiles.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

MountedTmpfs::MountedTmpfs(const std::string& path, const std::string& size) : m_path(path) {
    const std::string options = "size=" + size;
    // Each step needs the one before it; making / recursively private keeps the tmpfs mount from
    // propagating out of the new namespace.
    m_mounted = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

MountedTmpfs::~MountedTmpfs() {
    if (m_mounted)
        umount2(m_path.c_str(), MNT_DETACH);
}

bool MountedTmpfs::RemountReadOnly() {
    return m_mounted && mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool MountedTmpfs::RemountWritable() {
    return m_mounted && mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT, nullptr) == 0;
}

uint64_t MountedTmpfs::FreeBytes(const std::string& path) {
    struct statvfs volume {};
    return statvfs(path.c_str(), &volume) == 0 ? uint64_t{volume.f_bavail} * volume.f_frsize : 0;
}

bool MountedTmpfs::FillUpTo(const std::string& filler, uint64_t left) {
    const uint64_t free = FreeBytes(nativefiles::ParentOf(filler));
    if (free <= left)
        return true;
    const int file = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // With 900,000 bytes free and left at 100,000, 800,000 bytes are allocated; a failed open or
    // allocation returns false.
    const bool filled = file >= 0 && posix_fallocate(file, 0, static_cast<off_t>(free - left)) == 0;
    if (file >= 0)
        close(file);
    return filled;
}

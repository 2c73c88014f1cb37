#pragma once
// One run's hold on an iPod's database: an exclusive flock on a file in the iPod's control folder,
// taken before the database is read to be changed and kept until the run lets it go, so that no other
// process writes a database read before this run's changes, or has this run write over its own. The
// lists of one process share the hold. The lock goes with the process that held it: a killed run
// blocks nothing, and the file it left goes with the next hold. No file stays on the iPod after a run:
// the last list to let go removes the file while it still holds its lock, and a process whose lock
// is on a file the name no longer stands for opens the name anew, so that two processes never both
// hold the lock of the file the name stands for.

#include "foundation/AString.h"
#include "platform/files/FileDescriptor.h"

#include <memory>
#include <string>

class PodLock {
public:
    static constexpr const char* kLockFile = "Orvantis.lock"; // in iPod_Control

    PodLock(const PodLock&) = delete;
    PodLock& operator=(const PodLock&) = delete;
    ~PodLock();

    // 0 with the hold of the iPod below `driveRoot` (this process's hold when it has one already), or
    // -15266 when another process holds it. Where there is no database or a signed one (never written),
    // no lock file can be made or opened (a read-only volume) or the file system keeps no locks, the
    // hold is empty: 0 all the same.
    static int Acquire(const AString& driveRoot, std::shared_ptr<PodLock>& hold);

private:
    PodLock(std::string path, nativefiles::FileDescriptor file)
        : m_path(std::move(path)), m_file(std::move(file)) {}
    static std::string LockFileOf(const AString& driveRoot);
    static int Claim(const std::string& path, PodLock*& lock);
    static int Take(const std::string& path, std::unique_ptr<PodLock>& lock);
    static void LetGo(const std::string& path);

    std::string m_path;
    nativefiles::FileDescriptor m_file;
};

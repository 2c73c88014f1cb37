#pragma once
// One run's hold on an iPod's database: an exclusive flock on a file in the iPod's control folder,
// taken before the database is read to be changed and kept until the run lets it go, so that no other
// process writes a database read before this run's changes, or has this run write over its own. The
// lists of one process share the hold. The lock goes with the process that held it: a killed run
// blocks nothing.

#include "foundation/AString.h"
#include "platform/files/FileDescriptor.h"

#include <memory>
#include <string>

class PodLock {
public:
    static constexpr const char* kLockFile = "Orvantis.lock"; // in iPod_Control

    PodLock(const PodLock&) = delete;
    PodLock& operator=(const PodLock&) = delete;

    // 0 with the hold of the iPod below `driveRoot` (this process's hold when it has one already), or
    // -15266 when another process holds it. Where there is no database or a signed one (never written),
    // no lock file can be made or opened (a read-only volume) or the file system keeps no locks, the
    // hold is empty: 0 all the same.
    static int Acquire(const AString& driveRoot, std::shared_ptr<PodLock>& hold);

private:
    explicit PodLock(nativefiles::FileDescriptor file) : m_file(std::move(file)) {}
    static std::string LockFileOf(const AString& driveRoot);

    nativefiles::FileDescriptor m_file;
};

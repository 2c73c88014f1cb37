#include "library/ipod/PodLock.h"

#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/ipod/ITunesDB.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kLockFileMode = 0644;
// Each opening after the first means that another process took the iPod and let it go meanwhile.
constexpr int kMaxOpenings = 64;

// This process's hold on one iPod, and how many of its lists share it.
struct SharedHold {
    std::unique_ptr<PodLock> lock;
    int holders = 0;
};

// Guards the holds and every taking and letting go of a lock: a list of this process never finds the
// lock file still locked by a hold of its own that is being let go.
std::mutex g_holdsMutex;
// By lock file.
std::map<std::string, SharedHold> g_holds;

nativefiles::FileDescriptor OpenLockFile(const std::string& path) {
    nativefiles::FileDescriptor file(
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
    if (!file.IsOpen())
        file = nativefiles::FileDescriptor(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return file;
}

// Whether `path` still names the open file; an inode held open keeps its number.
bool NamesFile(const std::string& path, const nativefiles::FileDescriptor& file) {
    struct stat opened {};
    struct stat named {};
    return fstat(file.Get(), &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

PodLock::~PodLock() {
    // Removed while still locked: whoever opened the file meanwhile finds, once it has the lock, that the
    // name no longer stands for it.
    if (NamesFile(m_path, m_file))
        unlink(m_path.c_str());
}

std::string PodLock::LockFileOf(const AString& driveRoot) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(driveRoot.ToSystem8Bit()) / "iPod_Control";
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    return ((error ? folder : canonical) / kLockFile).string();
}

int PodLock::Acquire(const AString& driveRoot, std::shared_ptr<PodLock>& hold) {
    hold.reset();
    // A volume without a database is no iPod: nothing is made on it.
    if (!FileExists(ITunesDB::DatabasePath(driveRoot)))
        return 0;
    // A signed database is never written here, so its iPod gets no lock file either.
    if (ITunesDB::IsSignedOn(driveRoot))
        return 0;
    const std::string path = LockFileOf(driveRoot);
    PodLock* lock = nullptr;
    if (const int result = Claim(path, lock))
        return result;
    // Made without the holds' mutex: should it fail, the claim is let go at once.
    if (lock)
        hold = std::shared_ptr<PodLock>(lock, [path](PodLock*) { LetGo(path); });
    return 0;
}

// This process's hold when it has one, else the lock newly taken; counted as one more holder.
int PodLock::Claim(const std::string& path, PodLock*& lock) {
    const std::lock_guard<std::mutex> guard(g_holdsMutex);
    auto held = g_holds.find(path);
    if (held == g_holds.end()) {
        std::unique_ptr<PodLock> taken;
        if (const int result = Take(path, taken))
            return result;
        if (!taken)
            return 0;
        held = g_holds.emplace(path, SharedHold{std::move(taken), 0}).first;
    }
    ++held->second.holders;
    lock = held->second.lock.get();
    return 0;
}

int PodLock::Take(const std::string& path, std::unique_ptr<PodLock>& lock) {
    for (int opening = 0; opening < kMaxOpenings; ++opening) {
        nativefiles::FileDescriptor file = OpenLockFile(path);
        if (!file.IsOpen())
            return 0;
        if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? kErrorPodInUse : 0;
        // Its holder may have removed the file between this opening and this lock: a lock on it would
        // keep out no process that opens the name now.
        if (NamesFile(path, file)) {
            lock.reset(new PodLock(path, std::move(file)));
            return 0;
        }
    }
    return kErrorPodInUse;
}

// The last of this process's lists removes the file and unlocks it before another can claim it.
void PodLock::LetGo(const std::string& path) {
    const std::lock_guard<std::mutex> guard(g_holdsMutex);
    const auto held = g_holds.find(path);
    if (--held->second.holders == 0)
        g_holds.erase(held);
}

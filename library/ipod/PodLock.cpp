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

namespace {

constexpr mode_t kLockFileMode = 0644;

std::mutex g_holdsMutex;
// By lock file: the holds of this process, which its lists share.
std::map<std::string, std::weak_ptr<PodLock>> g_holds;

nativefiles::FileDescriptor OpenLockFile(const std::string& path) {
    nativefiles::FileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
    if (!file.IsOpen())
        file = nativefiles::FileDescriptor(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return file;
}

} // namespace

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
    const std::lock_guard<std::mutex> guard(g_holdsMutex);
    if ((hold = g_holds[path].lock()))
        return 0;
    nativefiles::FileDescriptor file = OpenLockFile(path);
    if (!file.IsOpen())
        return 0;
    if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return kErrorPodInUse;
        file.Close();
    }
    hold = std::shared_ptr<PodLock>(new PodLock(std::move(file)));
    g_holds[path] = hold;
    return 0;
}

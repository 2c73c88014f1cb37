#include "server/requests/PrivateTempFolder.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kFolderPrefix = "orvantis-sent-";
// The lock of the run that made the folder, held while the run lives.
constexpr const char* kOwnerFile = "/.owner";
constexpr size_t kRandomPartLength = 6;

std::string TempPlace() {
    std::error_code error;
    const std::filesystem::path place = std::filesystem::temp_directory_path(error);
    return error ? std::string() : place.string();
}

// The process id in a folder name "orvantis-sent-<pid>-XXXXXX"; 0 when the name is of no such form.
pid_t ProcessOfName(const std::string& name) {
    const std::string_view prefix(kFolderPrefix);
    if (!name.starts_with(prefix) || name.size() < prefix.size() + 2 + kRandomPartLength)
        return 0;
    const size_t dash = name.size() - kRandomPartLength - 1;
    if (name[dash] != '-')
        return 0;
    pid_t pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + dash;
    const auto [end, error] = std::from_chars(first, last, pid);
    return error == std::errc() && end == last && pid > 0 ? pid : 0;
}

bool IsOwnFolder(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

// Whether the run that made the folder has ended. Its lock tells; a folder without one (its run was
// killed before it took the lock) goes by its process id.
bool OwnerHasEnded(const std::string& path, pid_t pid, nativefiles::FileDescriptor& lock) {
    lock = nativefiles::FileDescriptor(open((path + kOwnerFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (lock.IsOpen())
        return flock(lock.Get(), LOCK_EX | LOCK_NB) == 0;
    return errno == ENOENT && kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

PrivateTempFolder::PrivateTempFolder() {
    const std::string place = TempPlace();
    if (place.empty())
        return;
    std::string path = place + "/" + kFolderPrefix + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name nobody could know beforehand.
    if (!mkdtemp(path.data()))
        return;
    m_owner = nativefiles::FileDescriptor(
        open((path + kOwnerFile).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!m_owner.IsOpen() || flock(m_owner.Get(), LOCK_EX | LOCK_NB) != 0) {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        return;
    }
    m_path = path;
}

PrivateTempFolder::~PrivateTempFolder() {
    if (m_path.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

AString PrivateTempFolder::File(const AString& name) const {
    return AString::FromSystem8Bit(m_path + "/" + name.ToSystem8Bit());
}

int PrivateTempFolder::RemoveLeftByDeadRuns() {
    const std::string place = TempPlace();
    std::error_code error;
    std::filesystem::directory_iterator folders(place, error);
    if (error)
        return 0;
    int removed = 0;
    for (const std::filesystem::directory_entry& entry : folders) {
        const std::string name = entry.path().filename().string();
        const pid_t pid = ProcessOfName(name);
        const std::string path = entry.path().string();
        nativefiles::FileDescriptor lock;
        if (pid == 0 || !IsOwnFolder(path) || !OwnerHasEnded(path, pid, lock))
            continue;
        std::error_code removal;
        if (std::filesystem::remove_all(path, removal) > 0 && !removal)
            ++removed;
    }
    return removed;
}

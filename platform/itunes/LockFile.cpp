#include "platform/itunes/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace itunesapp {
namespace {

constexpr std::chrono::milliseconds kRetryPause{5};
constexpr mode_t kLockMode = 0644;

// A lock file that a read-only folder still holds is locked through a descriptor for reading: what
// is then refused is the save, which says why.
nativefiles::FileDescriptor OpenLockFile(const std::string& path) {
    nativefiles::FileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockMode));
    if (file.IsOpen() || (errno != EROFS && errno != EACCES))
        return file;
    const int error = errno;
    nativefiles::FileDescriptor reading(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!reading.IsOpen())
        errno = error;
    return reading;
}

} // namespace

bool LockFile::Acquire(std::chrono::milliseconds timeout) {
    if (Held())
        return true;
    nativefiles::FileDescriptor file = OpenLockFile(m_path);
    if (!file.IsOpen()) {
        m_error = errno;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (flock(file.Get(), LOCK_EX | LOCK_NB) == 0) {
            m_file = std::move(file);
            return true;
        }
        m_error = errno;
        const bool retry = m_error == EWOULDBLOCK || m_error == EINTR;
        if (!retry || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kRetryPause);
    }
}

// Closing the descriptor ends the lock.
void LockFile::Release() {
    m_file.Close();
}

} // namespace itunesapp

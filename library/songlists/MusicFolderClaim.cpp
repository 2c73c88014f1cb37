#include "library/songlists/MusicFolderClaim.h"

#include "foundation/ErrorCodes.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/NativeFiles.h"

#include <cerrno>
#include <fcntl.h>

namespace {

constexpr mode_t kNewFileMode = 0644;

} // namespace

MusicFolderClaim::MusicFolderClaim(const AString& path) : m_path(path.ToSystem8Bit()) {
    const nativefiles::FileDescriptor file(
        open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    m_held = file.IsOpen();
    if (m_held)
        return;
    m_taken = errno == EEXIST;
    if (!m_taken)
        m_result = errno == ENOSPC || errno == EDQUOT ? kErrorNoSpace : kErrorOpen;
}

MusicFolderClaim::~MusicFolderClaim() {
    if (m_held)
        nativefiles::RemoveFile(m_path);
}

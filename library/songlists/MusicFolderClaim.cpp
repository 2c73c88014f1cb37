/*
 * Claims the target name in the music folder for one song and copies the song into it. Local
 * sources are copied under a temporary name that only takes the target when it is free; remote
 * sources first create the target exclusively as an empty file and then copy into it.
 */
#include "library/songlists/MusicFolderClaim.h"

#include "foundation/CopyWithProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/NativeFiles.h"

#include <cerrno>
#include <fcntl.h>

namespace {

constexpr mode_t kNewFileMode = 0644;

} // namespace

int MusicFolderClaim::Fill(const AString& source, const CancelCallback& callback, AProgress* progress, bool force) {
    // Reset on every call, so WasTaken always describes the last Fill.
    m_taken = false;
    if (IsRemotePath(source))
        return FillFromRemote(source, callback, progress, force);
    // Spares the copy of a song whose name is plainly taken.
    if (nativefiles::GetStatus(m_target.ToSystem8Bit()).exists) {
        m_taken = true;
        return kErrorNameTaken;
    }
    return CopyToNewName(source, m_target, callback, progress, m_taken);
}

int MusicFolderClaim::FillFromRemote(const AString& source, const CancelCallback& callback, AProgress* progress,
                                     bool force) {
    const std::string target = m_target.ToSystem8Bit();
    const nativefiles::FileDescriptor file(
        open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!file.IsOpen()) {
        m_taken = errno == EEXIST;
        if (m_taken)
            return kErrorNameTaken;
        return errno == ENOSPC || errno == EDQUOT ? kErrorNoSpace : kErrorOpen;
    }
    const int result = CopyWithProgress(source, m_target, callback, progress, force);
    // A failed copy removes the claimed file, so the name is free again.
    if (result != 0)
        nativefiles::RemoveFile(target);
    return result;
}

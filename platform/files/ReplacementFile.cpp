#include "platform/files/ReplacementFile.h"

#include "platform/files/FileAttributes.h"
#include "platform/files/NativeFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace nativefiles {

namespace {

// The new file is the old one's next version: it stays its owner's. Only a privileged writer may hand
// a file to another owner; any other keeps what it may.
void TakeOwner(int descriptor, const struct stat& old) {
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0)
        (void)!fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
}

} // namespace

bool ReplacementFile::Begin(const std::string& target, const std::string& model, StaleTemporaries stale) {
    Drop();
    std::string replaced;
    if (!FollowLinks(target, replaced))
        return false;
    if (stale == StaleTemporaries::ClearedByEachWrite)
        RemoveStaleTemporaries(replaced);
    m_file = CreateTemporaryBeside(replaced, m_temporary);
    if (!m_file.IsOpen())
        return false;
    m_claim = m_file.Duplicate();
    if (!m_claim.IsOpen()) {
        Drop();
        return false;
    }
    // The owner first: a change of owner clears some attributes and mode bits.
    struct stat old {};
    const bool replacing = stat(replaced.c_str(), &old) == 0;
    if (replacing)
        TakeOwner(m_file.Get(), old);
    // A new target has nothing of its own to keep: the model alone is asked.
    CopyPermissionsAndAttributes(model.empty() ? replaced : model, replacing ? replaced : std::string(),
                                 m_file.Get());
    m_target = replaced;
    return true;
}

bool ReplacementFile::PutInPlace(uint64_t length, bool sync, Placing placing) {
    if (!m_claim.IsOpen())
        return false;
    struct stat info {};
    if ((sync && fdatasync(m_claim.Get()) != 0) || fstat(m_claim.Get(), &info) != 0 ||
        static_cast<uint64_t>(info.st_size) != length)
        return false;
    if (placing == Placing::OnlyAsNew) {
        const MoveResult moved = MoveNoReplace(m_temporary, m_target);
        m_taken = moved == MoveResult::TargetExists;
        if (moved != MoveResult::Moved)
            return false;
    } else if (!RenameOver(m_temporary, m_target)) {
        return false;
    }
    m_placed = true;
    m_temporary.clear();
    m_file.Close();
    m_claim.Close();
    return !sync || SyncDirectoryOf(m_target);
}

void ReplacementFile::Drop() {
    m_file.Close();
    if (!m_temporary.empty())
        RemoveFile(m_temporary);
    m_temporary.clear();
    m_claim.Close();
    m_placed = false;
    m_taken = false;
}

} // namespace nativefiles

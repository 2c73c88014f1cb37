#pragma once
// The next version of a file, written beside it under a hidden temporary name and put in its place
// only when it is whole and on the disk; a version that is never put in place is removed. Every
// writer that replaces a file goes through it, so each first clears away the temporary files that
// killed writers left in the folder (as large as their files, they would fill a small volume).
// Through a symbolic link the file it ends at is replaced, and the link stays.

#include "platform/files/FileDescriptor.h"
#include "platform/files/NativeFiles.h"

#include <cstdint>
#include <string>

namespace nativefiles {

class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() { Drop(); }

    // Removes the stale temporary files of the target's folder (unless the writer of a run does that
    // once, see StaleTemporaries) and makes a new empty one beside the
    // target, with the owner and group, access control list and extended attributes of an existing
    // target (where the writer may set them), and the mode of `model`, or of the target when no model is
    // named; a new target keeps the list its folder gives it (see CopyPermissionsAndAttributes). False
    // when none can be made.
    bool Begin(const std::string& target, const std::string& model = {},
               StaleTemporaries stale = StaleTemporaries::ClearedByEachWrite);
    // The descriptor to write through. The caller may take it, or close it to see what the close
    // says: the file stays claimed as in use until it is put in place or dropped.
    FileDescriptor& File() { return m_file; }
    const std::string& TemporaryPath() const { return m_temporary; }
    enum class Placing {
        OverTarget,
        // Only while no file has the target's name: two writers that chose one name never both take it.
        // A name that is taken fails (WasTaken); the new file is dropped.
        OnlyAsNew,
    };
    // Syncs the new file, checks that it holds `length` bytes, renames it over the target and syncs
    // the folder; false when a step fails. Only a failed sync of the folder leaves the target replaced
    // (IsPlaced). Without `sync` both syncs are left to a later flush of the whole volume.
    bool PutInPlace(uint64_t length, bool sync = true, Placing placing = Placing::OverTarget);
    bool IsPlaced() const { return m_placed; }
    bool WasTaken() const { return m_taken; }
    // Removes the new file unless it was put in place.
    void Drop();

private:
    std::string m_target;
    std::string m_temporary;
    FileDescriptor m_file;
    FileDescriptor m_claim; // holds the lock that marks the file as in use
    bool m_placed = false;
    bool m_taken = false;
};

} // namespace nativefiles

#pragma once
// A name of the music folder taken for one song before its file is copied there. The name is made as
// an empty file, and only when no file has it, in one step of the file system: two adds that run at
// once, in this process or in another, never take the same name. A claim not filled by a copy is
// removed again when the object goes.

#include "foundation/AString.h"

#include <string>

class MusicFolderClaim {
public:
    explicit MusicFolderClaim(const AString& path);
    ~MusicFolderClaim();
    MusicFolderClaim(const MusicFolderClaim&) = delete;
    MusicFolderClaim& operator=(const MusicFolderClaim&) = delete;

    bool IsHeld() const { return m_held; }
    // A file had the name already.
    bool WasTaken() const { return m_taken; }
    // 0 when the name is ours or was taken; else why it could not be made.
    int Result() const { return m_result; }
    // The song's file now fills the name: it stays.
    void Keep() { m_held = false; }

private:
    std::string m_path;
    bool m_held = false;
    bool m_taken = false;
    int m_result = 0;
};

#pragma once
// A small tmpfs mounted over a folder, in a mount namespace of the process's own: a volume that fills
// up or turns read-only under the code, as a real drive does, without the machine's other processes
// (the window tests running beside) seeing it. Needs root; IsMounted tells whether it could be made.
// The namespace stays the process's (its later tests run in it too): the calling thread's, which the
// threads it starts afterwards share.

#include <cstdint>
#include <string>

class MountedTmpfs {
public:
    // `size` as the tmpfs option takes it ("1m", "600k").
    MountedTmpfs(const std::string& path, const std::string& size);
    ~MountedTmpfs();
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool IsMounted() const { return m_mounted; }
    // Mounts the volume again read-only, keeping what it holds.
    bool RemountReadOnly();
    bool RemountWritable();

    static uint64_t FreeBytes(const std::string& path);
    // Takes room with the file `filler` until `left` bytes (or the next block above) stay free.
    static bool FillUpTo(const std::string& filler, uint64_t left);

private:
    std::string m_path;
    bool m_mounted = false;
};

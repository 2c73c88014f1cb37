#pragma once
// A small volume for a test: a tmpfs mounted over a folder in a mount namespace of the calling thread's
// own (which processes it starts share), so that no other process sees it. Needs root; it is
// unmounted at the end.

#include <cstdint>
#include <string>

class MountedTmpfs {
public:
    // `size` as tmpfs takes it: "1m", "64k".
    explicit MountedTmpfs(const std::string& path, const std::string& size = "1m");
    ~MountedTmpfs();
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;
    bool IsMounted() const { return m_mounted; }

private:
    std::string m_path;
    bool m_mounted = false;
};

uint64_t FreeBytes(const std::string& path);
// Takes room with the file `filler` until `left` bytes (or the next block above) stay free.
bool FillUpTo(const std::string& filler, uint64_t left);

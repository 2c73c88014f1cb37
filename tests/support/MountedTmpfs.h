#pragma once
// A small volume of the test's own: a tmpfs mounted over a folder in a mount namespace of the process's
// own (its later tests run in it too), so that no other process sees it. Needs root; a test that cannot
// have one skips.

#include <cstdint>
#include <string>

class MountedTmpfs {
public:
    // `size` as mount(8) takes it ("1m", "64k").
    explicit MountedTmpfs(const std::string& path, const char* size = "1m");
    ~MountedTmpfs();
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;
    bool IsMounted() const { return m_mounted; }
    // Mounts the volume again read-only: even root can write nothing there.
    bool MakeReadOnly() const;

private:
    std::string m_path;
    bool m_mounted = false;
};

// Takes room with the file `filler` until `left` bytes (or the next block above) stay free on its volume.
bool FillUpTo(const std::string& filler, uint64_t left);

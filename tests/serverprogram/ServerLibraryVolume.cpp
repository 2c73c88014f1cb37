/*
 * Puts the server's library folder on a small 4m tmpfs of its own, so tests can fill it, turn it
 * read-only and free it again; Fill and MakeRoom add and remove a single filler file.
 */
#include "ServerLibraryVolume.h"

#include <filesystem>
#include <sys/mount.h>

ServerLibraryVolume::ServerLibraryVolume(const std::string& home, bool songsToo)
    : m_iTunesFolder(home + "/Music/iTunes") {
    const std::string room = home + "/music-room";
    std::filesystem::create_directories(m_iTunesFolder);
    std::filesystem::create_directories(room);
    m_volume = std::make_unique<MountedTmpfs>(m_iTunesFolder, "4m");
    if (!m_volume->IsMounted())
        return;
    std::filesystem::create_directories(MusicFolder());
    // Without songsToo, a roomy folder is bind-mounted over the music folder, so only the library
    // file runs out of room; only that bind is undone on destruction.
    m_ready = songsToo || mount(room.c_str(), MusicFolder().c_str(), nullptr, MS_BIND, nullptr) == 0;
    m_bound = m_ready && !songsToo;
}

ServerLibraryVolume::~ServerLibraryVolume() {
    if (m_bound)
        umount2(MusicFolder().c_str(), MNT_DETACH);
}

bool ServerLibraryVolume::Fill() const {
    return MountedTmpfs::FillUpTo(Filler(), 0);
}

void ServerLibraryVolume::MakeRoom() const {
    std::filesystem::remove(Filler());
}

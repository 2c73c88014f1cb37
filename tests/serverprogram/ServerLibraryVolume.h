#pragma once
// The server's library file on a small volume of its own that fills up or turns read-only: a tmpfs
// over "Music/iTunes" of the server's home, in the process's own mount namespace (MountedTmpfs), with
// its music folder bound from a roomy folder over its place, so that songs still arrive while the
// library file cannot be saved.
// Made before the server lays out its home; gone again after it ended.

#include "support/MountedTmpfs.h"

#include <memory>
#include <string>

class ServerLibraryVolume {
public:
    // With `songsToo` the music folder lies on the volume as well, as on a disk that fills up whole.
    explicit ServerLibraryVolume(const std::string& home, bool songsToo = false);
    ~ServerLibraryVolume();
    ServerLibraryVolume(const ServerLibraryVolume&) = delete;
    ServerLibraryVolume& operator=(const ServerLibraryVolume&) = delete;

    // False where it could not be made (no root, no mount namespace): the caller skips.
    bool IsMounted() const { return m_ready; }
    std::string MusicFolder() const { return m_iTunesFolder + "/iTunes Music"; }

    // Takes every free byte of the volume with the file Filler().
    bool Fill() const;
    void MakeRoom() const;
    // The library file's volume turns read-only (its music folder stays writable), and back.
    bool RemountReadOnly() { return m_volume->RemountReadOnly(); }
    bool RemountWritable() { return m_volume->RemountWritable(); }
    std::string Filler() const { return m_iTunesFolder + "/filler"; }

private:
    std::string m_iTunesFolder;
    std::unique_ptr<MountedTmpfs> m_volume;
    bool m_ready = false;
    bool m_bound = false;
};

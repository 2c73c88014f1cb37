#pragma once
// The mounted iPods: the volumes of the volume table whose iPod database can be read, each with the
// iPod's name and its drive bit (removable volumes only: see VolumeTable).

#include "foundation/AString.h"

#include <cstdint>

class ITunesDB;
#include <vector>

struct PodVolume {
    uint32_t driveBit = 0; // the volume's bit in a drive mask; 0 for a volume that is not removable
    AString root;          // the mount point, ending in the path separator
    AString name;          // the name of the iPod's main playlist, else of its volume
};

// The iPod's name as its database gives it (the main playlist's title); the name of its volume (the
// mount point's last folder) when the database names nothing.
AString PodNameOf(const ITunesDB& database, const AString& root);

// The name of the iPod whose drive is `root`, as its database there gives it; the
// volume's name when that database cannot be read or names nothing.
AString PodNameOnDrive(const AString& root);

// In the volume table's order: every iPod, or with a mask only those on the volumes whose bits it sets.
std::vector<PodVolume> FindIPodVolumes(uint32_t driveMask = 0);
// The first mounted iPod of that name (exactly), or none.
bool FindIPodVolume(const AString& name, PodVolume& found);
// The drive bit of the volume mounted at `root` (a trailing separator allowed); 0 when there is none.
uint32_t DriveBitOfVolume(const AString& root);

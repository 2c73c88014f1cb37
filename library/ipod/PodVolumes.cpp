/*
 * Finds the mounted iPods by walking the volume table and keeping each volume whose iPod database
 * can be read. Each iPod is named from its database's main playlist, or from its mount folder when
 * the database names nothing. The lookup by name and the drive-bit lookup build on that same walk
 * and on the volume table.
 */
#include "library/ipod/PodVolumes.h"

#include "library/ipod/ITunesDB.h"
#include "platform/volumes/VolumeTable.h"

#include <filesystem>

std::vector<PodVolume> FindIPodVolumes(uint32_t driveMask) {
    std::vector<PodVolume> pods;
    for (const nativevolumes::Volume& volume : nativevolumes::VolumeTable::Instance().List()) {
        // A mask of 0 lets every volume through. Otherwise only volumes whose bit the mask sets
        // are looked at.
        if (driveMask != 0 && (driveMask & volume.driveBit) == 0)
            continue;
        PodVolume pod;
        pod.driveBit = volume.driveBit;
        pod.root = AString::FromSystem8Bit(volume.mountPoint).WithTrailingSeparator();
        // The names are enough: only the main playlist's title is wanted.
        ITunesDB database;
        // A volume whose database cannot be read is skipped, not reported with an error.
        if (database.Read(pod.root, true) != 0)
            continue;
        pod.name = PodNameOf(database, pod.root);
        pods.push_back(std::move(pod));
    }
    return pods;
}

// Older databases may leave the main playlist without a title.
AString PodNameOf(const ITunesDB& database, const AString& root) {
    AString name;
    if (database.GetPodName(name) == 0 && !name.IsEmpty())
        return name;
    // The root ends in a separator, so parent_path drops only that trailing empty part. For
    // example, "/media/NANO/" gives "/media/NANO", whose filename is "NANO".
    const std::filesystem::path folder = std::filesystem::path(root.ToSystem8Bit()).parent_path();
    return AString::FromSystem8Bit(folder.filename().string());
}

AString PodNameOnDrive(const AString& root) {
    ITunesDB database;
    // The read's result is ignored. When GetPodName then fails or gives an empty name, PodNameOf
    // falls back to the volume's folder name.
    database.Read(root, true);
    return PodNameOf(database, root);
}

bool FindIPodVolume(const AString& name, PodVolume& found) {
    // Every mounted iPod's database is read before any name is compared. The first exact match in
    // volume-table order wins.
    for (PodVolume& pod : FindIPodVolumes()) {
        if (pod.name == name) {
            found = std::move(pod);
            return true;
        }
    }
    return false;
}

uint32_t DriveBitOfVolume(const AString& root) {
    nativevolumes::Volume volume;
    // Returns 0 when the volume table has no volume at `root`.
    return nativevolumes::VolumeTable::Instance().Find(root.ToSystem8Bit(), volume) ? volume.driveBit : 0;
}

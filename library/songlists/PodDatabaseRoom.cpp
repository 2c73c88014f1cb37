#include "library/songlists/PodDatabaseRoom.h"

#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/ipod/ITunesDB.h"
#include "library/songlists/PodSavePacing.h"

uint64_t PodDatabaseRoom::NeededForSave(const AString& driveRoot) {
    const uint64_t files = GetFileSize64(ITunesDB::DatabasePath(driveRoot)) +
                           GetFileSize64(ITunesDB::ShuffleDatabasePath(driveRoot));
    return 2 * files + PodSavePacing::kMaxSongs * kBytesPerTrack + kBlockMargin;
}

int PodDatabaseRoom::CheckRoomForSong(const AString& driveRoot, const AString& songFile) {
    uint64_t free = 0;
    if (const int result = GetFreeSpace(driveRoot, free))
        return result;
    return GetFileSize64(songFile) + NeededForSave(driveRoot) <= free ? 0 : kErrorNoSpace;
}

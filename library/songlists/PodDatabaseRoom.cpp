/*
 * Estimates whether an iPod volume keeps room to rewrite its database after a song is copied onto
 * it.
 */
#include "library/songlists/PodDatabaseRoom.h"

#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/ipod/ITunesDB.h"

uint64_t PodDatabaseRoom::DatabaseFilesBytes(const AString& driveRoot) {
    return GetFileSize64(ITunesDB::DatabasePath(driveRoot)) + GetFileSize64(ITunesDB::ShuffleDatabasePath(driveRoot));
}

uint64_t PodDatabaseRoom::NeededForSave(uint64_t databaseFilesBytes, uint64_t unsavedTracks) {
    // Old and new database files side by side, plus room per unsaved track and a fixed margin; for
    // 1 MiB of files and 10 tracks: 2 × 1,048,576 + 10 × 2048 + 262,144 = 2,379,776 bytes.
    return 2 * databaseFilesBytes + unsavedTracks * kBytesPerTrack + kBlockMargin;
}

int PodDatabaseRoom::CheckRoomForSong(const AString& driveRoot, uint64_t databaseFilesBytes, uint64_t unsavedTracks,
                                      const AString& songFile) {
    uint64_t free = 0;
    if (const int result = GetFreeSpace(driveRoot, free))
        return result;
    // The song fits when its size plus the save's need does not exceed the free space; an exact
    // fit passes.
    return GetFileSize64(songFile) + NeededForSave(databaseFilesBytes, unsavedTracks) <= free ? 0 : kErrorNoSpace;
}

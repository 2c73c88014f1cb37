#pragma once
// The room an iPod's database needs to be written again after a run. A copy onto the iPod that would
// leave less is refused as a full volume: the run then stops with room to save the database, so that
// it names what the run did (the songs it removed above all) and never a file that is gone.

#include "foundation/AString.h"

#include <cstdint>

class PodDatabaseRoom {
public:
    // Room for each track added since the database was last saved: its records in the database and the
    // shuffle table, with its playlist items.
    static constexpr uint64_t kBytesPerTrack = 2048;
    // Whole blocks of the new files and of the folder that takes their new names.
    static constexpr uint64_t kBlockMargin = 256 * 1024;

    // The bytes of the database's files on the iPod (iTunesDB and iTunesSD).
    static uint64_t DatabaseFilesBytes(const AString& driveRoot);
    // The bytes a save of the iPod's database needs on its volume: its new files beside the old ones
    // (which a volume that cannot swap two names keeps until the new are in place), grown by the
    // `unsavedTracks` added since its files were written.
    static uint64_t NeededForSave(uint64_t databaseFilesBytes, uint64_t unsavedTracks);
    // 0 when `songFile` fits on the iPod, whose database's files hold `databaseFilesBytes`, with the
    // room left for the database and its `unsavedTracks` (the song's own included); -102394 when not;
    // the code of a volume whose free space cannot be read.
    static int CheckRoomForSong(const AString& driveRoot, uint64_t databaseFilesBytes, uint64_t unsavedTracks,
                                const AString& songFile);
};

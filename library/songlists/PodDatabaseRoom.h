#pragma once
// The room an iPod's database needs to be written again after a run. A copy onto the iPod that would
// leave less is refused as a full volume: the run then stops with room to save the database, so that
// it names what the run did (the songs it removed above all) and never a file that is gone.

#include "foundation/AString.h"

#include <cstdint>

class PodDatabaseRoom {
public:
    // Room for the tracks a batch of copies adds before the database is saved, for each track's
    // records in the database and the shuffle table, with their playlist items.
    static constexpr uint64_t kBytesPerTrack = 2048;
    // Whole blocks of the new files and of the folder that takes their new names.
    static constexpr uint64_t kBlockMargin = 256 * 1024;

    // The bytes a save of the iPod's database needs on its volume: its new files beside the old ones
    // (which a volume that cannot swap two names keeps until the new are in place), grown by a batch.
    static uint64_t NeededForSave(const AString& driveRoot);
    // 0 when `songFile` fits on the iPod with the database's room left; -102394 when not; the code of
    // a volume whose free space cannot be read.
    static int CheckRoomForSong(const AString& driveRoot, const AString& songFile);
};

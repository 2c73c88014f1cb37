#include "sync/FullSides.h"

#include "foundation/FileOps.h"
#include "library/songlists/ADir.h"
#include "library/songlists/RemovedFilesRoom.h"

#include <algorithm>

FullSides::Side* FullSides::Find(const ADir& side) {
    const auto found =
        std::find_if(m_sides.begin(), m_sides.end(), [&side](const Side& known) { return known.list == &side; });
    return found == m_sides.end() ? nullptr : &*found;
}

void FullSides::NoteNoRoom(ADir& side, uint64_t size) {
    Side* known = Find(side);
    if (!known) {
        AString description;
        side.GetDescription(description, 0);
        m_sides.push_back({&side, description, side.GetRootPath(), size, 0, 0});
        known = &m_sides.back();
    }
    known->smallestFailed = std::min(known->smallestFailed, size);
    known->bytes += size;
    ++known->songs;
}

bool FullSides::MayFit(const ADir& side, uint64_t size) {
    Side* known = Find(side);
    if (!known || size < known->smallestFailed)
        return true;
    known->bytes += size;
    ++known->songs;
    return false;
}

// What must be freed for the songs to fit: their bytes, the margin each copy keeps and the room the
// side keeps for itself, less the room it has left. Another computer's room is not known here: its
// songs' bytes are told.
std::vector<ActionTally::MissingRoom> FullSides::Missing() const {
    std::vector<ActionTally::MissingRoom> missing;
    for (const Side& side : m_sides) {
        if (IsRemotePath(side.root)) {
            missing.push_back({side.description, side.bytes, side.songs});
            continue;
        }
        const uint64_t needed = side.bytes + static_cast<uint64_t>(side.songs) * RemovedFilesRoom::kMargin +
                                side.list->RoomKeptFree(side.songs);
        uint64_t left = 0;
        if (GetFreeSpace(side.root, left) != 0 || left >= needed)
            left = 0;
        missing.push_back({side.description, needed - left, side.songs});
    }
    return missing;
}

#include "sync/FullSides.h"

#include "foundation/FileOps.h"
#include "library/songlists/ADir.h"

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

// The room left is asked of the volume where it can be; another computer's is not known here.
std::vector<ActionTally::MissingRoom> FullSides::Missing() const {
    std::vector<ActionTally::MissingRoom> missing;
    for (const Side& side : m_sides) {
        uint64_t left = 0;
        if (IsRemotePath(side.root) || GetFreeSpace(side.root, left) != 0 || left >= side.bytes)
            left = 0;
        missing.push_back({side.description, side.bytes - left, side.songs});
    }
    return missing;
}

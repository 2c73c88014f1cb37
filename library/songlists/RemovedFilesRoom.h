#pragma once
// Room on a volume made from its own "Removed Files": when a copy needs room there, the oldest removed
// files give way, oldest first, and only as many as the copy needs; each one is logged. Only a file no
// other name links to counts, for what its blocks free; when all of them together cannot make the room,
// none goes.

#include "foundation/AString.h"

#include <cstdint>

class ADir;
class AProgress;

class RemovedFilesRoom {
public:
    // Room a copy keeps beyond its own bytes: its temporary's folder entry and the volume's blocks.
    static constexpr uint64_t kMargin = 16 * 1024;

    // Makes `bytes` (and the margin) free on the volume of `target`, the folder a copy goes into, from
    // the files of the list's "Removed Files", when that folder lies on the same volume. True when the
    // room is there.
    static bool MakeRoom(const ADir& list, const AString& target, uint64_t bytes, AProgress& progress);
};

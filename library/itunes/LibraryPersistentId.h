#pragma once
// The id of this computer's library, its "Library Persistent ID" as the application read it with the
// rest of the library file. The iPod keeps it as two words: the first eight hex digits are the low
// word, the rest the high word. Each caller reports the failures under its own result codes.

#include <cstdint>

struct LibraryIdCodes {
    int noMusicHome; // the user has no music folder to keep a library in
    int noId;        // the library names no id
    int badId;       // ... one that is not 1 to 16 hex digits
};

class LibraryPersistentId {
public:
    // 0, a code of `codes`, or the application's code when its library cannot be read or reached.
    static int Read(const LibraryIdCodes& codes, uint64_t& id);
};

#pragma once
// The bytes of one database file, read once for every tree that holds them: the music application's
// model of an iPod and a run's list of the same iPod read the same unchanged file, and each would
// otherwise keep a copy of it as large as the file.

#include <cstdint>
#include <memory>
#include <span>

class SharedDatabaseBytes {
public:
    using Bytes = std::shared_ptr<const uint8_t[]>;

    // Bytes equal to `read` that a tree still holds, else `read` itself, which the next reader of the
    // same bytes then gets. Safe from any thread; the bytes are never changed once shared.
    static Bytes Share(std::unique_ptr<uint8_t[]> read, uint32_t length);
};

#pragma once
// The bytes of one database file, read once for every tree that holds them: the music application's
// model of an iPod and a run's list of the same iPod read the same unchanged file, and each would
// otherwise keep a copy of it as large as the file.

#include <cstdint>
#include <memory>
#include <span>

class AFile;

class SharedDatabaseBytes {
public:
    using Bytes = std::shared_ptr<const uint8_t[]>;
    // The next `length` bytes of `stream`: bytes equal to them that a tree still holds, else the bytes
    // read, which the next reader of the same bytes then gets. They are compared with the held bytes
    // piece by piece as they are read, so that equal bytes are never held twice, not even while they
    // are read. Safe from any thread; the bytes are never changed once shared. 0, the stream's code or
    // `noMemoryCode`.
    static int Read(AFile& stream, uint32_t length, Bytes& bytes, int noMemoryCode);

private:
    // What was read before held bytes were found to differ: the part equal to them, as they hold it,
    // and the piece that differed.
    struct ReadBefore {
        std::span<const uint8_t> equal;
        std::span<const uint8_t> piece;
    };
    static int ReadWhole(AFile& stream, uint32_t length, const ReadBefore& readBefore, Bytes& bytes,
                         int noMemoryCode);
    static Bytes Share(std::unique_ptr<uint8_t[]> read, uint32_t length);
};

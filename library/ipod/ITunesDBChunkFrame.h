#pragma once
// The bytes a chunk keeps (ITunesDBChunkBytes) with where it ends in the input it was read from, for the
// chunks that read their children after their own header.

#include "library/ipod/ITunesDBChunkBytes.h"

#include <cstdint>
#include <initializer_list>

class AFile;
class ITunesDBInput;
class ITunesDBOutput;

class ITunesDBChunkFrame : public ITunesDBChunkBytes {
public:
    // A new header of `headerLength` bytes: the tag, the length and zeros.
    void Create(const char* tag, uint32_t headerLength, bool hasTotalLength);

    // Checks the chunk at the input position and reads its header.
    int ReadHeader(ITunesDBInput& input, uint64_t parentEnd, const char* tag, uint32_t knownLength,
                   bool hasTotalLength, const ITunesDBChunkCodes& codes);
    // Keeps whatever lies between the input position and the chunk's end.
    int ReadTail(ITunesDBInput& input, int noMemoryCode);
    // Continues behind the chunk without reading the rest of it.
    int SkipToEnd(ITunesDBInput& input) const;

    // Writes the header with the total length (when the chunk has one) and the given fields put over
    // it (at most four, in ascending order of offset, behind the total); the tail is written after the
    // children. A total beyond the 32 bits of its field is a write error.
    int WriteHeader(ITunesDBOutput& output, uint64_t totalLength,
                    std::initializer_list<ITunesDBBytes::Patch> fields = {}) const;
    int WriteHeader(AFile& stream, uint64_t totalLength,
                    std::initializer_list<ITunesDBBytes::Patch> fields = {}) const;

    // Where the chunk ends in the input it was read from: its total length, or its parent's end.
    uint64_t GetEnd() const { return m_end; }

private:
    uint64_t m_end = 0;
    bool m_hasTotalLength = true;
};

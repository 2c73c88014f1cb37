/*
 * Reads and writes the two byte runs a chunk keeps: its header and its tail. CheckChunk validates
 * the tag and lengths at the input position without consuming them; ReadHeader then takes the
 * header bytes and reports where the chunk ends, the caller reads the children, and ReadTail keeps
 * whatever is left up to that end. Writing mirrors this: WriteHeader lays the computed total and
 * fields over the stored header, the children follow, and WriteTail emits the kept tail.
 */
#include "library/ipod/ITunesDBChunkBytes.h"

#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"

#include <array>
#include <cstring>

namespace {

constexpr size_t kMaxHeaderFields = 4;

} // namespace

void ITunesDBChunkBytes::Create(const char* tag, uint32_t headerLength) {
    m_header = ITunesDBBytes::Zeros(headerLength);
    std::span<uint8_t> header = m_header.Mutable();
    // A header shorter than the 12-byte prefix, or one whose allocation failed, stays all zeros or
    // empty with no tag or length.
    if (header.size() >= kPrefixLength) {
        std::memcpy(header.data(), tag, 4);
        StoreLE32(header.data() + kHeaderLengthOffset, headerLength);
    }
    m_tail = ITunesDBBytes();
}

int ITunesDBChunkBytes::CheckChunk(ITunesDBInput& input, uint64_t parentEnd, const char* tag,
                                   uint32_t knownLength, bool hasTotalLength, const ITunesDBChunkCodes& codes,
                                   ITunesDBChunkExtent& extent) {
    const uint64_t start = input.GetPosition();
    // Checked before subtracting so an input already at or past its parent's end cannot underflow
    // `room`.
    if (start >= parentEnd || parentEnd - start < kPrefixLength)
        return codes.wrongTag;
    const uint64_t room = parentEnd - start;
    uint8_t scratch[kPrefixLength];
    const uint8_t* prefix = nullptr;
    // Peek leaves the position alone; `prefix` may point into the input itself or into `scratch`.
    if (const int result = input.Peek(kPrefixLength, scratch, prefix))
        return result;
    if (std::memcmp(prefix, tag, 4) != 0)
        return codes.wrongTag;
    const uint32_t headerLength = LoadLE32(prefix + kHeaderLengthOffset);
    // The header must cover the fields the caller reads (for example 16 for a data set) and the
    // prefix, and fit before the parent's end.
    if (headerLength < knownLength || headerLength < kPrefixLength || headerLength > room)
        return codes.badLength;
    // Without a total length the chunk runs to its parent's end.
    extent = {start, headerLength, parentEnd};
    if (!hasTotalLength)
        return 0;
    const uint32_t totalLength = LoadLE32(prefix + kTotalLengthOffset);
    if (totalLength < headerLength || totalLength > room)
        return codes.badLength;
    // Example: start 100, parent end 1000, total 500 gives an end of 600; a total of 950 would
    // exceed the room of 900 and be a bad length.
    extent.end = start + totalLength;
    return 0;
}

int ITunesDBChunkBytes::ReadHeader(ITunesDBInput& input, uint64_t parentEnd, const char* tag,
                                   uint32_t knownLength, bool hasTotalLength, const ITunesDBChunkCodes& codes,
                                   uint64_t& end) {
    // Both runs are cleared first, so a failed read keeps nothing from a previous chunk.
    m_header = ITunesDBBytes();
    m_tail = ITunesDBBytes();
    ITunesDBChunkExtent extent;
    if (const int result = CheckChunk(input, parentEnd, tag, knownLength, hasTotalLength, codes, extent))
        return result;
    end = extent.end;
    // Take consumes the header, leaving the position at the first child.
    return input.Take(extent.headerLength, m_header, codes.noMemory);
}

int ITunesDBChunkBytes::ReadTail(ITunesDBInput& input, uint64_t end, int noMemoryCode) {
    const uint64_t position = input.GetPosition();
    // Children that reached or passed the end leave no tail.
    if (position >= end)
        return 0;
    // ITunesDBBytes holds sizes in 32 bits, so a longer tail cannot be kept.
    if (end - position > UINT32_MAX)
        return noMemoryCode;
    return input.Take(static_cast<uint32_t>(end - position), m_tail, noMemoryCode);
}

int ITunesDBChunkBytes::WriteHeader(ITunesDBOutput& output, std::optional<uint64_t> totalLength,
                                    std::initializer_list<ITunesDBBytes::Patch> fields) const {
    std::array<ITunesDBBytes::Patch, kMaxHeaderFields + 1> patches{};
    size_t count = 0;
    // The total goes first: its offset 8 lies before every header field, and Write needs ascending
    // offsets.
    if (totalLength) {
        if (*totalLength > UINT32_MAX)
            return kErrorWrite;
        patches[count++] = {kTotalLengthOffset, static_cast<uint32_t>(*totalLength)};
    }
    for (const ITunesDBBytes::Patch& field : fields) {
        // Fields beyond the room left after the total are not written.
        if (count < patches.size())
            patches[count++] = field;
    }
    return m_header.Write(output, std::span(patches.data(), count));
}

int ITunesDBChunkBytes::WriteTail(ITunesDBOutput& output) const {
    return m_tail.Write(output);
}

int ITunesDBChunkBytes::ExtendHeaderTo(uint32_t length, int noMemoryCode) {
    if (m_header.size() >= length)
        return 0;
    // The new length is stored in the header so the file's header length matches the grown bytes.
    if (!m_header.Extend(length) || !m_header.Set32(kHeaderLengthOffset, length))
        return noMemoryCode;
    return 0;
}

/*
 * Adds to ITunesDBChunkBytes the end that ReadHeader finds and whether the chunk has a
 * total-length field. Keeping the end here lets ReadTail and SkipToEnd work without the caller
 * passing it again, and keeping the flag lets WriteHeader decide on its own whether the total goes
 * over offset 8.
 */
#include "library/ipod/ITunesDBChunkFrame.h"

#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"

#include <optional>

void ITunesDBChunkFrame::Create(const char* tag, uint32_t headerLength, bool hasTotalLength) {
    ITunesDBChunkBytes::Create(tag, headerLength);
    m_end = 0;
    m_hasTotalLength = hasTotalLength;
}

int ITunesDBChunkFrame::ReadHeader(ITunesDBInput& input, uint64_t parentEnd, const char* tag,
                                   uint32_t knownLength, bool hasTotalLength,
                                   const ITunesDBChunkCodes& codes) {
    m_hasTotalLength = hasTotalLength;
    return ITunesDBChunkBytes::ReadHeader(input, parentEnd, tag, knownLength, hasTotalLength, codes, m_end);
}

int ITunesDBChunkFrame::ReadTail(ITunesDBInput& input, int noMemoryCode) {
    return ITunesDBChunkBytes::ReadTail(input, m_end, noMemoryCode);
}

int ITunesDBChunkFrame::SkipToEnd(ITunesDBInput& input) const {
    return input.Seek(m_end);
}

int ITunesDBChunkFrame::WriteHeader(ITunesDBOutput& output, uint64_t totalLength,
                                    std::initializer_list<ITunesDBBytes::Patch> fields) const {
    // Without a total field the word at offset 8 holds something else and is written as read.
    const std::optional<uint64_t> total = m_hasTotalLength ? std::optional(totalLength) : std::nullopt;
    return ITunesDBChunkBytes::WriteHeader(output, total, fields);
}

int ITunesDBChunkFrame::WriteHeader(AFile& stream, uint64_t totalLength,
                                    std::initializer_list<ITunesDBBytes::Patch> fields) const {
    // WriteTo supplies the output that wraps the stream; the header is written alone, so the
    // caller writes children and tail.
    return ITunesDBOutput::WriteTo(
        stream, [&](ITunesDBOutput& output) { return WriteHeader(output, totalLength, fields); });
}

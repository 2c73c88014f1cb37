/*
 * Keeps a stream as a list of equal chunks, which Write adds as the end grows and which are never
 * moved; Walk splits each read or write at chunk edges. Seek stays within the written size, and
 * Read copies only whole requests.
 */
#include "foundation/ChunkedMemFile.h"

#include "foundation/ErrorCodes.h"

#include <algorithm>
#include <cstring>
#include <new>

// At least one byte, so that Walk's division and remainder never divide by zero.
ChunkedMemFile::ChunkedMemFile(uint32_t chunkLength) : m_chunkLength(std::max<uint32_t>(chunkLength, 1)) {}

template <typename Copy> void ChunkedMemFile::Walk(uint64_t from, uint32_t length, Copy copy) {
    uint32_t done = 0;
    while (done < length) {
        const uint64_t at = from + done;
        const size_t chunk = static_cast<size_t>(at / m_chunkLength);
        const uint32_t offset = static_cast<uint32_t>(at % m_chunkLength);
        // A piece ends at the chunk's edge: with 65536-byte chunks, 10 bytes at 65530 become 6
        // bytes in chunk 0 and then 4 bytes at the start of chunk 1.
        const uint32_t piece = std::min(length - done, m_chunkLength - offset);
        copy(m_chunks[chunk].get() + offset, done, piece);
        done += piece;
    }
}

int ChunkedMemFile::Read(void* buffer, uint32_t length, uint32_t* bytesRead) {
    if (bytesRead)
        *bytesRead = 0;
    const uint64_t end = m_position + length;
    const bool available = end <= m_size;
    if (available) {
        auto* target = static_cast<uint8_t*>(buffer);
        Walk(m_position, length,
             [target](uint8_t* chunk, uint32_t done, uint32_t piece) { std::memcpy(target + done, chunk, piece); });
    }
    m_position = end;
    if (!available)
        return kErrorEndOfStream;
    if (bytesRead)
        *bytesRead = length;
    return 0;
}

int ChunkedMemFile::Write(const void* buffer, uint32_t length) {
    const uint64_t end = m_position + length;
    // Enough chunks to hold the whole write are added before copying, so Walk never indexes past
    // the list.
    while (uint64_t(m_chunks.size()) * m_chunkLength < end) {
        std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[m_chunkLength]);
        if (!chunk)
            return kErrorEndOfStream;
        m_chunks.push_back(std::move(chunk));
    }
    const auto* source = static_cast<const uint8_t*>(buffer);
    Walk(m_position, length,
         [source](uint8_t* chunk, uint32_t done, uint32_t piece) { std::memcpy(chunk, source + done, piece); });
    m_position = end;
    m_size = std::max(m_size, end);
    return 0;
}

int ChunkedMemFile::Seek(uint64_t position) {
    if (position > m_size)
        return kErrorSeek;
    m_position = position;
    return 0;
}

int ChunkedMemFile::ShortReadError() const {
    return kErrorEndOfStream;
}

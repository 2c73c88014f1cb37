#pragma once
// A stream in memory held in pieces of one size. A record of many megabytes is written into it
// without a buffer that doubles, which would hold up to three times the record while it grows, and
// read back from it in place.

#include "foundation/AFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class ChunkedMemFile : public AFile {
public:
    // Small enough that a short record wastes little of its last piece.
    static constexpr uint32_t kDefaultChunk = 64 * 1024;

    explicit ChunkedMemFile(uint32_t chunkLength = kDefaultChunk);

    int Close(bool) override { return 0; }
    int Flush() override { return 0; }
    // Copies only when all `length` bytes are there; the position advances by `length` either way.
    int Read(void* buffer, uint32_t length, uint32_t* bytesRead) override;
    using AFile::Read;
    int Write(const void* buffer, uint32_t length) override;

    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_size; }
    int Seek(uint64_t position) override;
    int ShortReadError() const override;

    // Hands the bytes from the start to `sink`, piece by piece: 0, or the sink's error.
    template <typename Sink> int ForEachPiece(Sink sink) const {
        uint64_t left = m_size;
        for (const auto& chunk : m_chunks) {
            if (left == 0)
                break;
            const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(left, m_chunkLength));
            if (const int result = sink(chunk.get(), length))
                return result;
            left -= length;
        }
        return 0;
    }

private:
    // Copies between the stream at the position and `bytes`, in either direction, chunk by chunk.
    template <typename Copy> void Walk(uint64_t from, uint32_t length, Copy copy);

    std::vector<std::unique_ptr<uint8_t[]>> m_chunks;
    uint32_t m_chunkLength;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

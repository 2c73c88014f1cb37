#pragma once
// A stream in memory held in pieces of one size, each packed as it fills. A record of many megabytes
// kept between uses takes a fraction of its bytes' room, and is written without a buffer that doubles.
// Bytes are only appended; they are read back from anywhere, a piece unpacked at a time.

#include "foundation/AFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class PackedMemFile : public AFile {
public:
    // Large enough to pack well, small enough that a short record wastes little.
    static constexpr uint32_t kDefaultPiece = 64 * 1024;

    explicit PackedMemFile(uint32_t pieceLength = kDefaultPiece);

    int Close(bool) override { return 0; }
    int Flush() override { return 0; }
    // Copies only when all `length` bytes are there; the position advances by `length` either way.
    int Read(void* buffer, uint32_t length, uint32_t* bytesRead) override;
    using AFile::Read;
    // At the end only: a write anywhere else fails (kErrorSeek), as does one there is no room to pack.
    int Write(const void* buffer, uint32_t length) override;

    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_size; }
    int Seek(uint64_t position) override;
    int ShortReadError() const override;
    // The room the bytes take, packed.
    uint64_t GetPackedLength() const;

    // Hands the bytes from the start to `sink`, piece by piece: 0, the sink's error, or kErrorRead for
    // a piece that does not unpack.
    template <typename Sink> int ForEachPiece(Sink sink) {
        for (size_t index = 0; index * m_pieceLength < m_size; ++index) {
            const uint8_t* piece = Piece(index);
            if (!piece)
                return PieceError();
            if (const int result = sink(piece, PieceLength(index)))
                return result;
        }
        return 0;
    }

private:
    int PackOpenPiece();
    // The piece at `index` as bytes, or null when it does not unpack.
    const uint8_t* Piece(size_t index);
    uint32_t PieceLength(size_t index) const;
    static int PieceError();

    uint32_t m_pieceLength;
    std::vector<std::vector<uint8_t>> m_packed;
    // The last piece, until it fills.
    std::vector<uint8_t> m_open;
    // The one piece unpacked for reading.
    std::vector<uint8_t> m_unpacked;
    size_t m_unpackedIndex = SIZE_MAX;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

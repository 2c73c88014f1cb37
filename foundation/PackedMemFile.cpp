/*
 * Appended bytes collect in one open piece. When that piece reaches the piece length it is
 * compressed with zstd and moved to the packed list, so only the last, partial piece is ever held
 * raw. A read maps its position to a piece index and an offset within that piece. It unpacks one
 * packed piece into a single reusable buffer, and keeps that buffer while later reads stay in the
 * same piece. The compression contexts are per thread and shared by every instance on that thread.
 */
#include "foundation/PackedMemFile.h"

#include "foundation/ErrorCodes.h"

#include <cstring>
#include <memory>
#include <zstd.h>

namespace {

// The fastest level: records are packed at every end of a run and read back at the next.
constexpr int kPackLevel = 1;

ZSTD_CCtx* PackingContext() {
    // Created on the thread's first use and freed when the thread exits. A null context, from a
    // failed creation, is checked by each caller.
    static thread_local std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    return context.get();
}

ZSTD_DCtx* UnpackingContext() {
    static thread_local std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    return context.get();
}

} // namespace

// A length of 0 becomes 1, so the divisions in Read and Piece never divide by zero.
PackedMemFile::PackedMemFile(uint32_t pieceLength) : m_pieceLength(std::max<uint32_t>(pieceLength, 1)) {}

uint32_t PackedMemFile::PieceLength(size_t index) const {
    // Only the last piece can be shorter: with a piece length of 65536 and a size of 150000, index
    // 2 holds 150000 - 131072 = 18928 bytes.
    return static_cast<uint32_t>(std::min<uint64_t>(m_pieceLength, m_size - uint64_t(index) * m_pieceLength));
}

int PackedMemFile::PieceError() {
    return kErrorRead;
}

const uint8_t* PackedMemFile::Piece(size_t index) {
    // The index one past the packed pieces is the open piece, which is read raw.
    if (index == m_packed.size())
        return m_open.data();
    if (index == m_unpackedIndex)
        return m_unpacked.data();
    // Cleared before unpacking, so a failed unpack cannot leave the old index pointing at
    // overwritten bytes.
    m_unpackedIndex = SIZE_MAX;
    ZSTD_DCtx* context = UnpackingContext();
    if (!context)
        return nullptr;
    m_unpacked.resize(m_pieceLength);
    const std::vector<uint8_t>& packed = m_packed[index];
    const size_t length = ZSTD_decompressDCtx(context, m_unpacked.data(), m_unpacked.size(), packed.data(), packed.size());
    // Only full pieces are ever packed, so anything other than exactly m_pieceLength bytes means
    // the data did not unpack.
    if (ZSTD_isError(length) || length != m_pieceLength)
        return nullptr;
    m_unpackedIndex = index;
    return m_unpacked.data();
}

int PackedMemFile::Read(void* buffer, uint32_t length, uint32_t* bytesRead) {
    if (bytesRead)
        *bytesRead = 0;
    const uint64_t end = m_position + length;
    // For example, with a size of 100, reading 20 bytes at position 90 copies nothing, moves the
    // position to 110 and reports the end of the stream.
    if (end > m_size) {
        m_position = end;
        return kErrorEndOfStream;
    }
    auto* target = static_cast<uint8_t*>(buffer);
    while (m_position < end) {
        // With a piece length of 65536, position 70000 falls in piece 1 at offset 4464.
        const size_t index = static_cast<size_t>(m_position / m_pieceLength);
        const uint32_t offset = static_cast<uint32_t>(m_position % m_pieceLength);
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(end - m_position, m_pieceLength - offset));
        const uint8_t* bytes = Piece(index);
        if (!bytes)
            return PieceError();
        std::memcpy(target, bytes + offset, piece);
        target += piece;
        m_position += piece;
    }
    if (bytesRead)
        *bytesRead = length;
    return 0;
}

int PackedMemFile::Write(const void* buffer, uint32_t length) {
    if (m_position != m_size)
        return kErrorSeek;
    const auto* source = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        // Reserving the full piece length at the start of each piece keeps the inserts below from
        // regrowing the buffer.
        if (m_open.empty())
            m_open.reserve(m_pieceLength);
        const uint32_t piece = std::min(length - done, m_pieceLength - static_cast<uint32_t>(m_open.size()));
        m_open.insert(m_open.end(), source + done, source + done + piece);
        done += piece;
        m_size += piece;
        if (m_open.size() == m_pieceLength) {
            if (const int result = PackOpenPiece())
                return result;
        }
    }
    m_position = m_size;
    return 0;
}

int PackedMemFile::PackOpenPiece() {
    ZSTD_CCtx* context = PackingContext();
    if (!context)
        return kErrorWrite;
    // The buffer is sized to zstd's worst case. It is then cut to the packed length and shrunk, so
    // each stored piece keeps only its compressed bytes.
    std::vector<uint8_t> packed(ZSTD_compressBound(m_open.size()));
    const size_t length =
        ZSTD_compressCCtx(context, packed.data(), packed.size(), m_open.data(), m_open.size(), kPackLevel);
    if (ZSTD_isError(length))
        return kErrorWrite;
    packed.resize(length);
    packed.shrink_to_fit();
    // Pieces are pushed in order, so a piece's place in the list is its index.
    m_packed.push_back(std::move(packed));
    // Clearing keeps the reserved capacity, so the next piece reuses this buffer.
    m_open.clear();
    return 0;
}

int PackedMemFile::Seek(uint64_t position) {
    // The end itself is a valid position, and it is the only one from which Write appends.
    if (position > m_size)
        return kErrorSeek;
    m_position = position;
    return 0;
}

int PackedMemFile::ShortReadError() const {
    return kErrorEndOfStream;
}

uint64_t PackedMemFile::GetPackedLength() const {
    // The open piece counts at its reserved capacity, since that room is held even while it is
    // only partly filled. The unpacked read buffer is not counted.
    uint64_t length = m_open.capacity();
    for (const std::vector<uint8_t>& piece : m_packed)
        length += piece.size();
    return length;
}

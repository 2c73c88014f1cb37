/*
 * Gathers writes into a buffer of up to one mebibyte for the target, while counting the length and
 * CRC-32 of every byte written.
 */
#include "foundation/ChecksummedOutput.h"

namespace {

// Large enough that the target is asked once for many small fields.
constexpr size_t kPieceLength = 1024 * 1024;

} // namespace

ChecksummedOutput::ChecksummedOutput(AFile& target) : m_target(target) {
    m_pending.reserve(kPieceLength);
}

int ChecksummedOutput::Write(const void* buffer, uint32_t length) {
    if (length == 0)
        return 0;
    m_crc.Update(buffer, length);
    m_length += length;
    // Flushing a buffer that would overfill keeps the bytes in order before a write of a whole
    // piece or more goes straight through; for example, 10 bytes held and then a 2 MiB write give
    // two target writes.
    if (m_pending.size() + length > kPieceLength) {
        if (const int result = Flush())
            return result;
    }
    if (length >= kPieceLength)
        return m_target.Write(buffer, length);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    return 0;
}

int ChecksummedOutput::Flush() {
    if (m_pending.empty())
        return 0;
    const int result = m_target.Write(m_pending.data(), static_cast<uint32_t>(m_pending.size()));
    m_pending.clear();
    return result;
}

/*
 * Estimates an MPEG audio stream's bit rate and duration from its first acceptable frame.
 * ReadMpegInfo skips zero padding from the stream's position, finds the next sync pattern and
 * evaluates the frame there; when the estimate is rejected, it moves one byte on and repeats.
 * Evaluation checks the frame's CRC when it has one, prefers an average rate from a Xing or else a
 * VBRI header, and falls back to the frame's own rate. All reads go through Look, which keeps one
 * window of the file, so neighbouring candidates and their headers share a read.
 */
#include "library/tags/MpegInfoReader.h"

#include "foundation/AFile.h"
#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "library/tags/ID3v1Block.h"
#include "library/tags/MpegFrameHeader.h"
#include "library/tags/SongFields.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kWindowLength = 4096;
// The CRC covers header bytes 2 and 3 and the side information that starts after the header and
// the 2-byte CRC.
constexpr uint32_t kCoveredHeaderAt = 2;
constexpr uint32_t kCoveredHeaderLength = 2;
constexpr uint32_t kCrcOffset = 4;
constexpr uint32_t kCrcLength = 2;
constexpr uint32_t kSideInformationAt = kCrcOffset + kCrcLength;

// The Xing block opens with its name and 4 bytes of flags; each set flag adds one optional field,
// in the order of the flag bits.
constexpr uint32_t kXingNameAndFlags = 8;
constexpr uint32_t kXingFlagsByte = 7;
constexpr uint8_t kXingFrames = 1;
constexpr uint8_t kXingBytes = 2;
constexpr uint8_t kXingTableOfContents = 4;
constexpr uint8_t kXingQuality = 8;
constexpr uint32_t kXingCountLength = 4;
constexpr uint32_t kXingTableLength = 100;
constexpr uint32_t kXingQualityLength = 4;

// The VBRI header stands 32 bytes after the frame header whatever the channel mode.
constexpr uint32_t kVbriOffset = 36;
constexpr uint32_t kVbriLength = 26;
// Offsets of the byte count and frame count within the VBRI block.
constexpr uint32_t kVbriBytesAt = 10;
constexpr uint32_t kVbriFramesAt = 14;
constexpr uint64_t kVbriMaxFrames = 0x80000000u;

} // namespace

int MpegInfoReader::ReadMpegInfo(SongFields& tags, AFile& stream, uint64_t fileLength) {
    // An ID3v1 block found earlier is left out of the audio byte count.
    MpegInfoReader reader(stream, fileLength,
                          (tags.tagKinds & (SongFields::kTagID3v10 | SongFields::kTagID3v11)) != 0);
    uint64_t position = stream.GetPosition();
    if (const int result = reader.SkipZeros(position))
        return result;
    // The loop ends only by returning: with an accepted estimate, a stream error, or no further
    // sync pattern.
    for (;;) {
        uint8_t bytes[MpegFrameHeader::kLength];
        uint64_t offset = 0;
        if (const int result = reader.FindMpegFrameSync(position, bytes, offset))
            return result;
        Estimate estimate;
        if (const int result = reader.Evaluate(offset, bytes, estimate))
            return result;
        if (IsAccepted(estimate)) {
            tags.bitRate = estimate.bitRate;
            tags.duration = estimate.duration;
            return 0;
        }
        // A rejected candidate moves the search one byte past its start, so overlapping sync
        // patterns are still tried.
        position = offset + 1;
    }
}

bool MpegInfoReader::IsAccepted(const Estimate& estimate) {
    // A stream shorter than a second keeps its first frame: passing over it would take a chance sync
    // pattern in the audio for the next. Only an average no frame can have makes the length doubtful.
    return estimate.bitRate != 0 &&
           (estimate.duration != 0 || estimate.bitRate <= MpegFrameHeader::kMaxBitRate / 1000);
}

int MpegInfoReader::SkipZeros(uint64_t& position) {
    // Each pass looks at the window from `position` and moves past its leading zeros; a window
    // holding only zeros is passed over whole, and the next look starts at its end.
    for (;;) {
        const uint8_t* bytes = nullptr;
        uint32_t available = 0;
        if (const int result = Look(position, 1, bytes, available))
            return result;
        if (available == 0)
            return 0;
        const uint8_t* nonZero = std::find_if(bytes, bytes + available, [](uint8_t b) { return b != 0; });
        position += nonZero - bytes;
        if (nonZero != bytes + available)
            return 0;
    }
}

int MpegInfoReader::FindMpegFrameSync(uint64_t from, uint8_t* header, uint64_t& offset) {
    uint64_t position = from;
    for (;;) {
        const uint8_t* bytes = nullptr;
        uint32_t available = 0;
        if (const int result = Look(position, MpegFrameHeader::kLength, bytes, available))
            return result;
        // Fewer than 4 bytes left means no header can start here.
        if (available == 0)
            return kErrorNoMpegFrame;
        // For example, a 4096-byte window with no header moves the next look 4093 bytes on, so its
        // last three bytes are tried again as starts.
        if (const uint8_t* found = MpegFrameHeader::FindFrameHeader(bytes, available)) {
            std::memcpy(header, found, MpegFrameHeader::kLength);
            offset = position + static_cast<uint64_t>(found - bytes);
            return 0;
        }
        // The last three bytes start the next look, so that no header across the seam is missed.
        position += available - (MpegFrameHeader::kLength - 1);
    }
}

int MpegInfoReader::Evaluate(uint64_t offset, const uint8_t* bytes, Estimate& estimate) {
    // No audio frame starts in the last 128 bytes, where an ID3v1 block lies or could lie.
    if (offset + ID3v1Block::kLength > m_fileLength)
        return 0;
    // For example, 4,000,128 bytes from the frame to the end, with an ID3v1 block, leave 4,000,000
    // audio bytes.
    const int64_t audioBytes =
        static_cast<int64_t>(m_fileLength - offset) - (m_hasID3v1 ? ID3v1Block::kLength : 0);
    if (audioBytes <= 0)
        return 0;
    const MpegFrameHeader header(bytes);
    bool crcMatches = true;
    // A protected frame whose CRC fails is dropped as a candidate.
    if (const int result = CrcMatches(offset, header, audioBytes, crcMatches))
        return result;
    if (!crcMatches)
        return 0;
    uint64_t rate = 0;
    if (const int result = AverageRate(offset, header, audioBytes, rate))
        return result;
    // Without a Xing or VBRI average, the frame's own rate stands for the whole stream.
    if (rate == 0)
        rate = header.GetBitRate();
    const uint32_t frameLength = header.FrameLength();
    // Free-format frames (rate or length 0) and frames longer than the remaining audio are
    // rejected.
    if (rate == 0 || frameLength == 0 || frameLength > static_cast<uint64_t>(audioBytes))
        return 0;
    estimate.bitRate = static_cast<uint32_t>(std::min<uint64_t>(rate / 1000, UINT32_MAX));
    // For example, 4,000,000 bytes at 128,000 bit/s give 128 kbit/s and 4,000,000 × 8 / 128000 =
    // 250 seconds.
    estimate.duration =
        static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(audioBytes) * 8 / rate, UINT32_MAX));
    return 0;
}

int MpegInfoReader::CrcMatches(uint64_t offset, const MpegFrameHeader& header, int64_t audioBytes,
                               bool& matches) {
    const uint32_t sideInfo = header.SideInformationOffset();
    matches = true;
    // Unprotected frames, and frames whose CRC span runs past the audio, count as matching.
    if (!header.IsProtected() || sideInfo + kCrcLength > static_cast<uint64_t>(audioBytes))
        return 0;
    const uint32_t length = sideInfo + kCrcLength;
    const uint8_t* frame = nullptr;
    if (const int result = BytesAt(offset, length, frame); result != 0 || !frame)
        return result;
    // The CRC covers the header's last two bytes and the side information that follows the CRC.
    uint8_t covered[MpegFrameHeader::kMaxSideInformationOffset];
    // For example, MPEG-1 stereo has an offset of 36, so 38 bytes are read and 32 bytes of side
    // information follow the CRC, 34 covered bytes in all.
    const uint32_t sideInfoLength = length - kSideInformationAt;
    std::memcpy(covered, frame + kCoveredHeaderAt, kCoveredHeaderLength);
    std::memcpy(covered + kCoveredHeaderLength, frame + kSideInformationAt, sideInfoLength);
    const uint32_t coveredLength = kCoveredHeaderLength + sideInfoLength;
    matches = MpegAudioCrc16(covered, coveredLength) == LoadBE16(frame + kCrcOffset);
    return 0;
}

int MpegInfoReader::AverageRate(uint64_t offset, const MpegFrameHeader& header, int64_t audioBytes,
                                uint64_t& rate) {
    // A zero rate from the Xing step, for lack of the block or of its frame count, passes on to
    // VBRI.
    if (const int result = XingRate(offset, header, audioBytes, rate))
        return result;
    if (rate != 0)
        return 0;
    return VbriRate(offset, header, audioBytes, rate);
}

int MpegInfoReader::XingRate(uint64_t offset, const MpegFrameHeader& header, int64_t audioBytes,
                             uint64_t& rate) {
    // The Xing block sits where the side information ends.
    const uint32_t at = header.SideInformationOffset();
    if (at + kXingNameAndFlags > static_cast<uint64_t>(audioBytes))
        return 0;
    const uint8_t* xing = nullptr;
    if (const int result = BytesAt(offset + at, kXingNameAndFlags, xing); result != 0 || !xing)
        return result;
    if (std::memcmp(xing, "Xing", 4) != 0)
        return 0;
    const uint8_t flags = xing[kXingFlagsByte];
    const uint32_t length = kXingNameAndFlags + ((flags & kXingFrames) ? kXingCountLength : 0) +
                            ((flags & kXingBytes) ? kXingCountLength : 0) +
                            ((flags & kXingTableOfContents) ? kXingTableLength : 0) +
                            ((flags & kXingQuality) ? kXingQualityLength : 0);
    // The block is read again at its full length, which the flags decide.
    if (at + length > static_cast<uint64_t>(audioBytes))
        return 0;
    if (const int result = BytesAt(offset + at, length, xing); result != 0 || !xing)
        return result;
    const uint8_t* field = xing + kXingNameAndFlags;
    uint64_t frames = 0;
    uint64_t bytes = 0;
    if (flags & kXingFrames) {
        frames = LoadBE32(field);
        field += kXingCountLength;
    }
    if (flags & kXingBytes)
        bytes = LoadBE32(field);
    // A block without a frame count gives no average.
    if (frames == 0)
        return 0;
    // Without a byte count, the audio bytes from this frame on are used.
    if (bytes == 0)
        bytes = static_cast<uint64_t>(audioBytes);
    // Inverts FrameLength: bytes per frame × sample rate / bytes per rate unit. For example,
    // 4,180,000 bytes over 10,000 frames are 418 bytes a frame, and 418 × 44100 / 144 = 128,012
    // bit/s.
    rate = bytes / frames * header.GetSampleRate() / header.BytesPerRateUnit();
    return 0;
}

int MpegInfoReader::VbriRate(uint64_t offset, const MpegFrameHeader& header, int64_t audioBytes,
                             uint64_t& rate) {
    if (kVbriOffset + kVbriLength > static_cast<uint64_t>(audioBytes))
        return 0;
    const uint8_t* vbri = nullptr;
    if (const int result = BytesAt(offset + kVbriOffset, kVbriLength, vbri); result != 0 || !vbri)
        return result;
    if (std::memcmp(vbri, "VBRI", 4) != 0)
        return 0;
    uint64_t bytes = LoadBE32(vbri + kVbriBytesAt);
    const uint64_t frames = LoadBE32(vbri + kVbriFramesAt);
    if (frames == 0 || frames >= kVbriMaxFrames)
        return 0;
    if (bytes == 0)
        bytes = static_cast<uint64_t>(audioBytes);
    // The quotient of sample rate and bytes per rate unit is taken first: 44100 / 144 gives 306,
    // so 418 bytes a frame give 127,908 bit/s.
    rate = bytes / frames * (header.GetSampleRate() / header.BytesPerRateUnit());
    return 0;
}

int MpegInfoReader::BytesAt(uint64_t offset, uint32_t length, const uint8_t*& bytes) {
    uint32_t available = 0;
    if (const int result = Look(offset, length, bytes, available))
        return result;
    // A file too short for `length` bytes from `offset` gives null with code 0.
    if (available == 0)
        bytes = nullptr;
    return 0;
}

int MpegInfoReader::Look(uint64_t offset, uint32_t minimum, const uint8_t*& bytes, uint32_t& available) {
    bytes = nullptr;
    available = 0;
    // Nothing is available when fewer than `minimum` bytes remain in the file.
    if (offset > m_fileLength || m_fileLength - offset < minimum)
        return 0;
    const uint64_t windowEnd = m_windowStart + m_window.size();
    // The window is refilled from `offset` whenever it does not hold the whole requested range; an
    // empty window, as at the start, never holds it.
    if (offset < m_windowStart || offset + minimum > windowEnd) {
        // At least 4096 bytes, or `minimum` if that is larger, capped at the end of the file.
        m_window.resize(std::min<uint64_t>(std::max(minimum, kWindowLength), m_fileLength - offset));
        m_windowStart = offset;
        if (const int result = m_stream.Seek(offset))
            return result;
        if (const int result = m_stream.Read(m_window.data(), static_cast<uint32_t>(m_window.size()))) {
            // A failed read empties the window, so bytes from the old range are never served for
            // the new start.
            m_window.clear();
            return result;
        }
    }
    bytes = m_window.data() + (offset - m_windowStart);
    // Everything from `offset` to the window end is offered, which is at least `minimum` bytes.
    available = static_cast<uint32_t>(m_windowStart + m_window.size() - offset);
    return 0;
}

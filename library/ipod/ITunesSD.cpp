/*
 * Builds the iPod Shuffle's song table in zero-filled fixed-size arrays and appends each one to
 * the output whole. WriteHeader takes the song count, and WriteEntry writes one song with its path
 * stored as 16-bit little-endian units. Every field that is not set stays zero.
 */
#include "library/ipod/ITunesSD.h"

#include "foundation/ByteOrder.h"
#include "library/ipod/ITunesDBOutput.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kHeaderMarkOffset = 3;
constexpr uint32_t kHeaderLengthOffset = 6;
constexpr uint8_t kHeaderMark[] = {0x01, 0x07, 0x00};

constexpr uint32_t kEntryMarkOffset = 3;
constexpr uint32_t kVolumeOffset = 24;
constexpr uint32_t kFileTypeOffset = 29;
constexpr uint32_t kFlagOffset = 31;
constexpr uint32_t kPlayInShuffleOffset = 555;
constexpr uint8_t kEntryMark[] = {0x5A, 0xA5, 0x01};
// 100 percent: the track plays at its own volume.
constexpr uint32_t kNoVolumeAdjustment = 0x64;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

int ITunesSD::WriteHeader(ITunesDBOutput& output, uint32_t songCount) {
    std::array<uint8_t, kHeaderLength> header{};
    // The count goes in the first three bytes, ahead of the mark at offset 3 and the length at
    // offset 6.
    StoreBE24(header.data(), songCount);
    std::copy(std::begin(kHeaderMark), std::end(kHeaderMark), header.begin() + kHeaderMarkOffset);
    StoreBE24(header.data() + kHeaderLengthOffset, kHeaderLength);
    return output.Append(header);
}

int ITunesSD::WriteEntry(ITunesDBOutput& output, const AString& path, const AString& extension) {
    // Zero-filled so that the unused tail of the path field, and every field left unset, is 0.
    std::array<uint8_t, kEntryLength> entry{};
    StoreBE24(entry.data(), kEntryLength);
    std::copy(std::begin(kEntryMark), std::end(kEntryMark), entry.begin() + kEntryMarkOffset);
    StoreBE24(entry.data() + kVolumeOffset, kNoVolumeAdjustment);
    entry[kFileTypeOffset] = FileTypeOf(extension);
    entry[kFlagOffset] = 2;
    // A 300-character path keeps 261 characters, which is 522 bytes from offset 33 ending at 555,
    // where the shuffle flag sits.
    int length = std::min(path.GetLength(), kMaxPathLength);
    // Never keep half of a surrogate pair.
    if (length < path.GetLength() && length > 0 && IsHighSurrogate(path.GetAt(length - 1)))
        --length;
    // When the 261st character of a cut path is a high surrogate, only 260 characters are kept, so
    // its pair is not split.
    for (int i = 0; i < length; ++i)
        StoreLE16(entry.data() + kPathOffset + 2 * i, path.GetAt(i));
    entry[kPlayInShuffleOffset] = 1;
    return output.Append(entry);
}

// The texts are made once: a table of twenty thousand songs asks for each song's type.
ITunesSD::FileType ITunesSD::FileTypeOf(const AString& extension) {
    static const AString kMp3Extension("mp3");
    static const AString kWavExtension("wav");
    if (extension.CompareNoCase(kMp3Extension) == 0)
        return kMp3;
    if (extension.CompareNoCase(kWavExtension) == 0)
        return kWav;
    // Any extension other than mp3 or wav, including an empty one, is taken as kAac.
    return kAac;
}

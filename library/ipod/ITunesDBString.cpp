/*
 * Keeps one "mhod" string object as its raw bytes: a header of GetHeaderLength bytes whose type
 * sits at kTypeOffset, then a body. Read takes a checked object's bytes whole, and Write emits
 * them unchanged. GetText decodes the body only when asked, and SetText rebuilds the whole object
 * through NewChunk. The list helpers read, write, measure and edit a vector of these objects in
 * file order.
 */
#include "library/ipod/ITunesDBString.h"

#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBChunkFrame.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kTag[] = "mhod";
constexpr ITunesDBChunkCodes kCodes{kErrorNotString, kErrorNotString, kErrorStringNoMemory};
constexpr uint32_t kTotalLengthOffset = ITunesDBChunkFrame::kTotalLengthOffset;
// Offsets inside the string header that opens the body of a text type.
constexpr uint32_t kEncodingOffset = 0;
constexpr uint32_t kByteLengthOffset = 4;
constexpr uint32_t kUtf16Encoding = 1;

// A header of `headerLength` bytes (the given one's, or a new one) and a zero body of `bodyLength`.
ITunesDBBytes NewChunk(std::span<const uint8_t> oldHeader, uint32_t headerLength, uint32_t bodyLength) {
    // An allocation failure shows up as a size mismatch, and an empty result is returned so that
    // callers need to test only for emptiness.
    ITunesDBBytes bytes = ITunesDBBytes::Zeros(headerLength + bodyLength);
    std::span<uint8_t> out = bytes.Mutable();
    if (out.size() != headerLength + bodyLength)
        return ITunesDBBytes();
    if (oldHeader.empty()) {
        std::memcpy(out.data(), kTag, 4);
        StoreLE32(out.data() + ITunesDBChunkFrame::kHeaderLengthOffset, headerLength);
    } else {
        // Reusing the old header keeps its type and every other header field. Only the total
        // length is rewritten below.
        std::copy(oldHeader.begin(), oldHeader.begin() + headerLength, out.begin());
    }
    StoreLE32(out.data() + kTotalLengthOffset, headerLength + bodyLength);
    return bytes;
}

int CheckString(ITunesDBInput& input, uint64_t parentEnd, ITunesDBChunkExtent& extent) {
    return ITunesDBChunkFrame::CheckChunk(input, parentEnd, kTag, ITunesDBString::kHeaderLength, true, kCodes,
                                          extent);
}

} // namespace

// A 24-byte header plus a 20-byte zero body makes 44 bytes, with type 100 (kPosition).
ITunesDBString ITunesDBString::NewPosition() {
    ITunesDBString position;
    position.m_bytes = NewChunk({}, kHeaderLength, kPositionBodyLength);
    position.m_bytes.Set32(kTypeOffset, kPosition);
    return position;
}

bool ITunesDBString::IsTextType(uint32_t type) {
    // Type 13 also counts as a text type, alongside the named ones.
    return (type >= kTitle && type <= kGenre) || type == kComment || type == kComposer || type == 13;
}

uint32_t ITunesDBString::GetHeaderLength() const {
    // A string with no bytes yet reports the standard length, so that SetText can build a first
    // header of that size.
    return m_bytes.empty() ? kHeaderLength : m_bytes.Get32(ITunesDBChunkFrame::kHeaderLengthOffset);
}

int ITunesDBString::Read(ITunesDBInput& input, uint64_t parentEnd) {
    ITunesDBChunkExtent extent;
    if (const int result = CheckString(input, parentEnd, extent))
        return result;
    // The whole checked object, header and body, becomes this string's bytes.
    return input.Take(static_cast<uint32_t>(extent.end - extent.start), m_bytes, kErrorStringNoMemory);
}

int ITunesDBString::Skip(ITunesDBInput& input, uint64_t parentEnd) {
    ITunesDBChunkExtent extent;
    if (const int result = CheckString(input, parentEnd, extent))
        return result;
    // Only the check is done: the input moves to the object's end, and nothing is stored.
    return input.Seek(extent.end);
}

AString ITunesDBString::GetText() const {
    const std::span<const uint8_t> bytes = m_bytes.Get();
    // Computed in 64 bits so that a large header length cannot wrap. With a 24-byte header, text
    // starts at byte 40.
    const uint64_t textStart = uint64_t{GetHeaderLength()} + kStringHeaderLength;
    // A body too short for the string header holds no text.
    if (!IsTextType(GetType()) || textStart > bytes.size())
        return AString();
    // The byte-length field of the string header is not consulted: everything up to the end of the
    // object is decoded.
    return AString::FromUtf16LE(bytes.data() + textStart, bytes.size() - textStart);
}

bool ITunesDBString::SetText(const AString& text, uint32_t type) {
    const std::u16string& characters = text.GetCString();
    // For "Hi", the byte length is 4 and the new object is 24 + 16 + 4 = 44 bytes.
    const uint32_t byteLength = 2 * static_cast<uint32_t>(characters.size());
    const uint32_t headerLength = GetHeaderLength();
    const std::span<const uint8_t> oldHeader =
        m_bytes.empty() ? m_bytes.Get() : m_bytes.Get().first(headerLength);
    ITunesDBBytes bytes = NewChunk(oldHeader, headerLength, kStringHeaderLength + byteLength);
    std::span<uint8_t> out = bytes.Mutable();
    // On failure m_bytes has not been touched yet, so the object stays as it was.
    if (out.empty())
        return false;
    if (type != 0)
        StoreLE32(out.data() + kTypeOffset, type);
    uint8_t* body = out.data() + headerLength;
    StoreLE32(body + kEncodingOffset, kUtf16Encoding);
    StoreLE32(body + kByteLengthOffset, byteLength);
    uint8_t* character = body + kStringHeaderLength;
    for (const char16_t c : characters) {
        StoreLE16(character, c);
        character += 2;
    }
    m_bytes = std::move(bytes);
    return true;
}

void ITunesDBString::SetListText(ITunesDBStrings& strings, const AString& text, uint32_t type) {
    for (ITunesDBString& string : strings) {
        // Only the first object of the type is changed. Any later duplicates keep their old text.
        if (string.GetType() == type) {
            string.SetText(text, type);
            return;
        }
    }
    ITunesDBString string;
    // A new string gets the standard header. If SetText fails, nothing is added.
    if (string.SetText(text, type))
        strings.push_back(std::move(string));
}

int ITunesDBString::ReadList(ITunesDBInput& input, uint32_t count, uint64_t parentEnd,
                             ITunesDBStrings& strings) {
    strings.clear();
    // No more objects than the parent has room for.
    const uint64_t room = parentEnd > input.GetPosition() ? parentEnd - input.GetPosition() : 0;
    // A corrupt count cannot force a huge reservation. For example, a count of 1,000,000 with 240
    // bytes of room reserves only 10 entries.
    strings.reserve(std::min<uint64_t>(count, room / kHeaderLength));
    for (uint32_t i = 0; i < count; ++i) {
        ITunesDBString string;
        if (const int result = string.Read(input, parentEnd))
            return result;
        strings.push_back(std::move(string));
    }
    return 0;
}

int ITunesDBString::WriteList(ITunesDBOutput& output, const ITunesDBStrings& strings) {
    for (const ITunesDBString& string : strings) {
        // Stops at the first write failure and returns that code.
        if (const int result = string.Write(output))
            return result;
    }
    return 0;
}

uint64_t ITunesDBString::ListLength(const ITunesDBStrings& strings) {
    uint64_t total = 0;
    for (const ITunesDBString& string : strings)
        total += string.GetTotalLength();
    return total;
}

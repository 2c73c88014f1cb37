/*
 * Implements the shared cleaning rule: each character of a fixed set is replaced one for one, so
 * no length changes. SanitizedFileName can also replace a leading and a trailing dot, and
 * NameChecksum hashes the cleaned title. SingleSafeName goes further for a single folder entry: it
 * replaces control characters, strips dot and space edges and cuts to 255 bytes of system text.
 */
#include "library/entries/FileNameRule.h"

#include "foundation/ACrc32.h"

#include <cstddef>
#include <string>

namespace {

// The longest name the filesystems take, in bytes (UTF-16 units on FAT, never more than the bytes).
constexpr size_t kLongestNameBytes = 255;
// Units below this value are control characters, which SingleSafeName replaces with '_'.
constexpr char16_t kFirstPrintable = 0x20;

bool IsForbidden(char16_t c) {
    switch (c) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
    case 0x00C0:
        return true;
    default:
        return false;
    }
}

bool IsNameEdge(char16_t c) {
    return c == u'.' || c == u' ';
}

std::u16string WithoutNameEdges(const std::u16string& name) {
    size_t start = 0;
    size_t end = name.size();
    while (start < end && IsNameEdge(name[start]))
        ++start;
    while (end > start && IsNameEdge(name[end - 1]))
        --end;
    return name.substr(start, end - start);
}

// UTF-8 continuation bytes never begin a character.
std::string CutToLongestName(const std::string& bytes) {
    if (bytes.size() <= kLongestNameBytes)
        return bytes;
    size_t end = kLongestNameBytes;
    // If byte 255 continues a character, the cut backs up to that character's first byte. With 254
    // ASCII bytes followed by a two-byte character, the name is cut to 254 bytes.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.substr(0, end);
}

} // namespace

// Copied whole, then cleaned in place: one append instead of one for each character.
void AppendSanitizedFileName(std::u16string& out, std::u16string_view text, char16_t replacement) {
    const size_t start = out.size();
    out.append(text);
    // Only the appended part is scanned; text already in `out` is left as it is.
    for (auto c = out.begin() + static_cast<std::ptrdiff_t>(start); c != out.end(); ++c) {
        if (IsForbidden(*c))
            *c = replacement;
    }
}

AString SanitizedFileName(const AString& text, char16_t replacement, bool edges) {
    std::u16string clean;
    clean.reserve(text.GetCString().size());
    AppendSanitizedFileName(clean, text.GetCString(), replacement);
    // Only one dot at each end is replaced: ".." becomes "__", and "..a" becomes "_.a".
    if (edges && !clean.empty()) {
        if (clean.front() == u'.')
            clean.front() = replacement;
        if (clean.back() == u'.')
            clean.back() = replacement;
    }
    return AString(std::move(clean));
}

void SanitizeFileName(AString& text, char16_t replacement, bool edges) {
    text = SanitizedFileName(text, replacement, edges);
}

AString SingleSafeName(const AString& text) {
    std::u16string name = SanitizedFileName(text, u'_', false).GetCString();
    for (char16_t& c : name) {
        if (c < kFirstPrintable)
            c = u'_';
    }
    // Edges are stripped again after the byte cut, because the cut can leave a trailing space or
    // dot.
    const std::string bytes = AString(WithoutNameEdges(name)).ToSystem8Bit();
    return AString(WithoutNameEdges(AString::FromSystem8Bit(CutToLongestName(bytes)).GetCString()));
}

uint32_t NameChecksum(const AString& title) {
    ACrc32 crc;
    // Titles that differ only in forbidden characters, such as "A/B" and "A:B", clean to the same
    // text and share a checksum.
    crc.Update(SanitizedFileName(title, u'_', false));
    return crc.GetValue();
}

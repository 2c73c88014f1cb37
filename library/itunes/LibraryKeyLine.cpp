/*
 * Scans a library file line by line for a key and returns what follows it. It also resolves XML
 * character references in a value taken from such a line. Resolved checks the five predefined
 * entity names before numeric references, and CodePointText turns a numeric reference into UTF-16.
 */
#include "library/itunes/LibraryKeyLine.h"

#include "foundation/AFile.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

constexpr int kMaxLineBytes = 2048;

struct NamedReference {
    std::u16string_view name;
    char16_t character;
};
constexpr NamedReference kNamedReferences[] = {
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};

// The UTF-16 of the code point; nothing for one no text may hold.
std::u16string CodePointText(uint32_t codePoint) {
    // Zero, lone surrogate values and anything above the Unicode range yield nothing, so the
    // reference is kept as written.
    if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return {};
    if (codePoint < 0x10000)
        return std::u16string(1, static_cast<char16_t>(codePoint));
    codePoint -= 0x10000;
    // Above the BMP a surrogate pair is built: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D
    // and 0xDE00.
    return {static_cast<char16_t>(0xD800 + (codePoint >> 10)), static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF))};
}

// The character that the reference's name (between "&" and ";") stands for; empty when none.
std::u16string Resolved(std::u16string_view name) {
    for (const NamedReference& named : kNamedReferences) {
        if (named.name == name)
            return std::u16string(1, named.character);
    }
    if (name.size() < 2 || name[0] != u'#')
        return {};
    // Only a lowercase x marks hex. "#x26" parses "26" in base 16 and "#38" parses "38" in base
    // 10, and both give '&'.
    const bool hex = name[1] == u'x';
    std::string digits;
    for (const char16_t c : name.substr(hex ? 2 : 1)) {
        // A non-ASCII unit would change when narrowed to char, so it ends the attempt.
        if (c > 0x7F)
            return {};
        digits += static_cast<char>(c);
    }
    uint32_t codePoint = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return {};
    return CodePointText(codePoint);
}

} // namespace

int ReadLibraryKeyLine(const AString& libraryFile, const char* key, AString& afterKey) {
    AFile file;
    if (const int result = file.Open(libraryFile, AFile::kModeRead, false))
        return result;
    AString line;
    int result = 0;
    while ((result = line.Read(file, AString::Form::NarrowLine, kMaxLineBytes)) == 0) {
        const int at = line.Find(key);
        if (at < 0)
            continue;
        afterKey = line.Mid(at + AString(key).GetLength());
        // When only blanks follow the key, the value is on the next line, and that read's result
        // is returned.
        if (!afterKey.Trimmed().IsEmpty())
            return 0;
        return afterKey.Read(file, AString::Form::NarrowLine, kMaxLineBytes);
    }
    return result;
}

AString DecodeXmlReferences(const AString& text) {
    const std::u16string& source = text.GetCString();
    std::u16string decoded;
    for (size_t i = 0; i < source.size(); ++i) {
        // The name runs to the next ';' anywhere later in the text. When it resolves to nothing,
        // only the '&' is copied and scanning goes on, so "&foo;" stays as it is.
        const size_t end = source[i] == u'&' ? source.find(u';', i) : std::u16string::npos;
        const std::u16string character =
            end == std::u16string::npos ? std::u16string() : Resolved(std::u16string_view(source).substr(i + 1, end - i - 1));
        if (character.empty()) {
            decoded += source[i];
            continue;
        }
        decoded += character;
        i = end;
    }
    return AString(std::move(decoded));
}

/*
 * Reads the library's persistent id from the key line of the library file in the music home's
 * iTunes folder. Failures of its own come from the caller's LibraryIdCodes. Open and read failures
 * of the file are passed on as ReadLibraryKeyLine gives them.
 */
#include "library/itunes/LibraryPersistentId.h"

#include "foundation/AString.h"
#include "library/itunes/LibraryKeyLine.h"
#include "platform/paths/MusicHome.h"

#include <charconv>
#include <string>

namespace {

constexpr const char* kLibraryIdKey = "<key>Library Persistent ID</key>";
constexpr const char* kIdStart = "<string>";
constexpr const char* kIdEnd = "</string>";
constexpr int kHexDigitsPerWord = 8;
constexpr int kWordBits = 32;

// Hex digits only, without sign or prefix; no digits are 0.
bool ParseHexWord(const AString& digits, uint32_t& word) {
    word = 0;
    const std::string text = digits.ToUtf8();
    const char* end = text.data() + text.size();
    if (text.empty())
        return true;
    // from_chars must use every character, so "12G4" or a sign fails.
    const auto [stop, error] = std::from_chars(text.data(), end, word, 16);
    return error == std::errc() && stop == end;
}

// The id in the text that follows the key on its line.
int ParseId(const AString& afterKey, const LibraryIdCodes& codes, uint64_t& id) {
    const int start = afterKey.Find(kIdStart);
    if (start < 0)
        return codes.noIdStart;
    const int digitsStart = start + AString(kIdStart).GetLength();
    const int end = afterKey.Find(kIdEnd, digitsStart);
    if (end < 0)
        return codes.noIdEnd;
    const AString digits = afterKey.Mid(digitsStart, end - digitsStart);
    uint32_t low = 0;
    uint32_t high = 0;
    // At most 16 digits are accepted. The first eight fill the low word and the rest fill the high
    // word, so "0123456789ABCDEF" gives 0x89ABCDEF01234567. The id is written only on success.
    if (digits.IsEmpty() || digits.GetLength() > 2 * kHexDigitsPerWord ||
        !ParseHexWord(digits.Left(kHexDigitsPerWord), low) ||
        !ParseHexWord(digits.Mid(kHexDigitsPerWord), high))
        return codes.badId;
    id = (static_cast<uint64_t>(high) << kWordBits) | low;
    return 0;
}

} // namespace

int LibraryPersistentId::Read(const LibraryIdCodes& codes, uint64_t& id) {
    const std::string home = nativepaths::MusicHome();
    if (home.empty())
        return codes.noMusicHome;
    AString path = AString::FromSystem8Bit(home);
    path.AppendPath("iTunes");
    path.AppendPath("iTunes Music Library.xml");
    AString afterKey;
    if (const int result = ReadLibraryKeyLine(path, kLibraryIdKey, afterKey))
        return result;
    return ParseId(afterKey, codes, id);
}

#include "library/itunes/LibraryPersistentId.h"

#include "foundation/AString.h"
#include "library/itunes/ITunesStatusCode.h"
#include "library/itunes/LoadedLibraryHeader.h"

#include <charconv>
#include <string>

namespace {

constexpr int kHexDigitsPerWord = 8;
constexpr int kWordBits = 32;

// Hex digits only, without sign or prefix; no digits are 0.
bool ParseHexWord(const AString& digits, uint32_t& word) {
    word = 0;
    const std::string text = digits.ToUtf8();
    const char* end = text.data() + text.size();
    if (text.empty())
        return true;
    const auto [stop, error] = std::from_chars(text.data(), end, word, 16);
    return error == std::errc() && stop == end;
}

// 1 to 16 hex digits: the first eight the low word, the rest the high word.
bool ParseId(const AString& digits, uint64_t& id) {
    uint32_t low = 0;
    uint32_t high = 0;
    if (digits.IsEmpty() || digits.GetLength() > 2 * kHexDigitsPerWord ||
        !ParseHexWord(digits.Left(kHexDigitsPerWord), low) ||
        !ParseHexWord(digits.Mid(kHexDigitsPerWord), high))
        return false;
    id = (static_cast<uint64_t>(high) << kWordBits) | low;
    return true;
}

} // namespace

int LibraryPersistentId::Read(const LibraryIdCodes& codes, uint64_t& id) {
    AString digits;
    const itunesapp::Status status = LoadedLibraryHeader::PersistentID(digits);
    if (status == itunesapp::Status::Failed)
        return codes.noMusicHome;
    if (status != itunesapp::Status::Ok)
        return ITunesStatusCode(status);
    if (digits.IsEmpty())
        return codes.noId;
    return ParseId(digits, id) ? 0 : codes.badId;
}

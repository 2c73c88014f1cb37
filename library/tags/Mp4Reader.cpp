/*
 * Pulls song metadata out of an MP4 file by walking its atom tree. ReadMP4 checks that the file
 * opens with an "ftyp" atom, then searches moov, udta, meta and ilst in turn, each among the
 * children of the one before. On finding the movie atom it reads the movie header for the length
 * and a bit rate. From the item list on, it walks the following atoms and turns each one that
 * matches a rule into a song field, cover pictures or the media data range. A nonzero stream code
 * returns at once; malformed or absent structure returns 0, keeping whatever fields were already
 * filled.
 */
#include "library/tags/Mp4Reader.h"

#include "foundation/AFile.h"
#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "foundation/RecordIO.h"
#include "library/tags/GenreTable.h"
#include "library/tags/ImageKind.h"
#include "library/tags/Mp4Atom.h"
#include "library/tags/SongFieldText.h"
#include "library/tags/SongFields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// What an item gives beside a text.
enum class ItemKind { Text, CoverArt, MediaData };

// Maps a four-character item type to what the item yields; `type` holds the code plus its
// terminator, and `field` is only read for Text rules.
struct ItemRule {
    char type[5];
    ItemKind kind;
    SongField field; // of a text item
};

// Searched front to back by RuleFor; HandleItem passes over item types that are not listed here.
constexpr ItemRule kItemRules[] = {
    {"\xA9nam", ItemKind::Text, SongField::Title},
    {"\xA9"
     "alb",
     ItemKind::Text, SongField::Album},
    {"\xA9"
     "ART",
     ItemKind::Text, SongField::Artist},
    {"aART", ItemKind::Text, SongField::AlbumArtist},
    {"tvsh", ItemKind::Text, SongField::TVShow},
    {"\xA9gen", ItemKind::Text, SongField::Genre},
    {"gnre", ItemKind::Text, SongField::GenreCode},
    {"\xA9wrt", ItemKind::Text, SongField::Composer},
    {"trkn", ItemKind::Text, SongField::Track},
    {"disk", ItemKind::Text, SongField::Disc},
    {"\xA9"
     "day",
     ItemKind::Text, SongField::Year},
    {"cpil", ItemKind::Text, SongField::Compilation},
    {"stik", ItemKind::Text, SongField::MediaKind},
    {"pcst", ItemKind::Text, SongField::Podcast},
    {"apID", ItemKind::Text, SongField::AccountName},
    {"covr", ItemKind::CoverArt, {}},
    {"mdat", ItemKind::MediaData, {}},
};

// The "data" atom that opens an item's body: size, "data", type code, locale, then the value.
constexpr uint32_t kDataHeaderLength = 16;
// Where the type code sits in the data atom; it picks how ReadDataAtom decodes the value.
constexpr uint32_t kDataTypeAt = 8;
constexpr uint32_t kTypeBinary = 0;
constexpr uint32_t kTypeUtf8 = 1;
constexpr uint32_t kTypeUtf16BE = 2;
constexpr uint32_t kTypeInteger = 21;
// Width of each number NumbersText takes from a binary or integer value; it reads at most two of
// them.
constexpr uint32_t kNumberLength = 4;
// Bytes between the "meta" header and its first child, skipped before the search for "ilst".
constexpr uint32_t kMetaVersionAndFlags = 4;
// The movie header: version and flags, then times, the time scale (units a second) and the duration,
// 32-bit in version 0 and 64-bit (the scale 32-bit) in version 1.
constexpr uint32_t kMovieHeaderVersion0Length = 20;
// Enough for a version 1 header up to the end of its 64-bit duration; ReadMovieSeconds reads no
// more than this.
constexpr uint32_t kMovieHeaderVersion1Length = 32;
// In version 0, 4 bytes of version and flags and two 32-bit times come before the scale, and the
// duration follows it.
constexpr uint32_t kVersion0TimeScaleAt = 12;
// In version 1 the two times are 64-bit, so 4 + 8 + 8 bytes come before the scale.
constexpr uint32_t kVersion1TimeScaleAt = 20;
constexpr uint32_t kUnknownDuration32 = 0xFFFFFFFF;
constexpr double kBitsPerByte = 8.0;
constexpr double kBitsPerKilobit = 1000.0;
constexpr int kGenreNumberOffset = -1; // "gnre" counts ID3v1 genres from 1
constexpr char16_t kByteOrderMark = 0xFEFF;

// Returns the first rule whose type matches the atom, or null for any other atom.
const ItemRule* RuleFor(const Mp4Atom& item) {
    for (const ItemRule& rule : kItemRules) {
        if (item.Is(rule.type))
            return &rule;
    }
    return nullptr;
}

// The caller must supply at least 8 bytes; bytes 4 to 7 hold an atom's type.
bool IsDataAtom(const uint8_t* bytes) {
    return std::memcmp(bytes + 4, "data", 4) == 0;
}

// Folds `count` bytes most significant first; callers pass at most 4, so bytes 01 02 give 258.
uint32_t BigEndianNumber(const uint8_t* bytes, int64_t count) {
    uint32_t number = 0;
    for (int64_t i = 0; i < count; ++i)
        number = (number << 8) | bytes[i];
    return number;
}

// One or two big-endian numbers, as "a" or "a/b".
AString NumbersText(const uint8_t* value, int64_t length) {
    // A value shorter than 4 bytes still gives one number: a single byte 01 yields "1", because
    // the second count clamps to 0 and nothing more is read. Eight bytes 00 00 00 03 00 00 00 0A
    // yield "3/10"; a zero second number is left out.
    const uint32_t first = BigEndianNumber(value, std::min<int64_t>(kNumberLength, length));
    const uint32_t second =
        BigEndianNumber(value + kNumberLength, std::clamp<int64_t>(length - kNumberLength, 0, kNumberLength));
    AString text = AString::FromUInt(first);
    if (second > 0)
        text += AString("/") + AString::FromUInt(second);
    return text;
}

AString Utf8Text(const uint8_t* value, uint64_t length) {
    const char* text = reinterpret_cast<const char*>(value);
    // The text ends at the first zero byte or at `length`, whichever comes first.
    return AString::FromUtf8(std::string_view(text, std::find(text, text + length, '\0') - text));
}

// Big-endian units up to the first zero; a leading byte-order mark is skipped, an odd byte dropped.
AString Utf16Text(const uint8_t* value, uint64_t length) {
    std::u16string text;
    // Requiring i + 1 < length keeps every two-byte load inside the value.
    for (uint64_t i = 0; i + 1 < length; i += 2) {
        const char16_t unit = LoadBE16(value + i);
        if (unit == 0)
            break;
        if (!(i == 0 && unit == kByteOrderMark))
            text.push_back(unit);
    }
    return AString(text);
}

AString GenreName(const AString& text) {
    return GenreTable::ResolveGenreNumber(text, kGenreNumberOffset);
}

// Field rules shared by every text item HandleItem passes to ApplySongFieldText; they carry
// GenreName.
constexpr SongFieldRules kFieldRules{false, &GenreName, 0};

} // namespace

// The reader holds the tags, stream and length for the helper calls. The first atom must be "ftyp"
// and must end before the file does; otherwise the file is not treated as MP4, and 0 is returned
// with nothing set.
int Mp4Reader::ReadMP4(SongFields& tags, AFile& stream, uint64_t fileLength) {
    Mp4Reader reader(tags, stream, fileLength);
    Mp4Atom atom;
    bool found = false;
    if (const int result = Mp4Atom::ReadAt(stream, 0, fileLength, atom, found))
        return result;
    if (!found || !atom.Is("ftyp") || atom.size >= fileLength)
        return 0;
    static constexpr const char* kPath[] = {"moov", "udta", "meta", "ilst"};
    // Kept apart from `from` because the media data search in ReadPlayingTime must start among the
    // top-level atoms, not inside the movie.
    const uint64_t firstAfterType = atom.End();
    uint64_t from = firstAfterType;
    // Each pass searches the children of the atom found on the pass before, from its body up to
    // the end of the file rather than to its own end.
    for (const char* type : kPath) {
        if (const int result = reader.FindAtom(from, fileLength, type, atom, found))
            return result;
        if (!found)
            return 0;
        // The length and bit rate are read as soon as the movie atom is found, so they are set
        // even when udta, meta or ilst is missing.
        if (atom.Is("moov")) {
            if (const int result = reader.ReadPlayingTime(firstAfterType, atom))
                return result;
        }
        from = atom.BodyPosition();
        if (atom.Is("meta"))
            from += kMetaVersionAndFlags;
    }
    // `from` now points at the body of ilst, where the first item starts.
    return reader.WalkItems(from);
}

int Mp4Reader::FindAtom(uint64_t from, uint64_t end, const char* type, Mp4Atom& atom, bool& found) {
    // Each sibling's header is read in turn, and its end gives the next position; a header that
    // cannot be read ends the search with `found` false.
    found = false;
    uint64_t position = from;
    while (position < end) {
        bool valid = false;
        if (const int result = Mp4Atom::ReadAt(m_stream, position, end, atom, valid))
            return result;
        if (!valid)
            return 0;
        if (atom.Is(type)) {
            found = true;
            return 0;
        }
        // An atom reaching past the end ends the search; its end could wrap around to an earlier atom.
        if (atom.size > end - position)
            return 0;
        position = atom.End();
    }
    return 0;
}

// The length is the movie header's; the bit rate that of the media data over it (the whole file's when
// the file has no media data atom at its top level).
int Mp4Reader::ReadPlayingTime(uint64_t topLevelFrom, const Mp4Atom& movie) {
    // Clamped to the file, so a movie atom that claims more than the file holds does not widen the
    // header search.
    const uint64_t movieEnd = std::min(movie.End(), m_fileLength);
    Mp4Atom header;
    bool found = false;
    if (const int result = FindAtom(movie.BodyPosition(), movieEnd, "mvhd", header, found))
        return result;
    // A header reaching past its movie is broken: the file keeps no length rather than a wrong one.
    if (!found || header.End() > movieEnd)
        return 0;
    double seconds = 0.0;
    if (const int result = ReadMovieSeconds(header, seconds))
        return result;
    if (seconds <= 0.0)
        return 0;
    // The top level is searched again from just after "ftyp", whatever the position of the movie.
    Mp4Atom media;
    if (const int result = FindAtom(topLevelFrom, m_fileLength, "mdat", media, found))
        return result;
    // For example, 240 seconds over a media body of 3,840,000 bytes give 3,840,000 × 8 / 240 /
    // 1000 = 128 kbit/s. The duration is stored as whole seconds, truncated.
    const uint64_t mediaBytes = found ? std::min(media.BodySize(), m_fileLength) : m_fileLength;
    m_tags.duration = static_cast<uint32_t>(std::min<double>(seconds, UINT32_MAX));
    m_tags.bitRate = static_cast<uint32_t>(
        std::min<double>(double(mediaBytes) * kBitsPerByte / seconds / kBitsPerKilobit, UINT32_MAX));
    return 0;
}

// 0 seconds when the header is short, of an unknown version, has no time scale or no known duration.
int Mp4Reader::ReadMovieSeconds(const Mp4Atom& header, double& seconds) {
    seconds = 0.0;
    uint8_t body[kMovieHeaderVersion1Length] = {};
    const uint64_t length = std::min<uint64_t>(header.BodySize(), sizeof body);
    if (length < kMovieHeaderVersion0Length)
        return 0;
    if (const int result = m_stream.Seek(header.BodyPosition()))
        return result;
    if (const int result = m_stream.Read(body, static_cast<uint32_t>(length)))
        return result;
    uint32_t timeScale = 0;
    uint64_t duration = 0;
    // Byte 0 is the version. A version 1 header shorter than 32 bytes matches neither branch, so
    // the scale stays 0 and the result is 0 seconds.
    if (body[0] == 0) {
        timeScale = LoadBE32(body + kVersion0TimeScaleAt);
        duration = LoadBE32(body + kVersion0TimeScaleAt + 4);
        if (duration == kUnknownDuration32)
            return 0;
    } else if (body[0] == 1 && length >= kMovieHeaderVersion1Length) {
        timeScale = LoadBE32(body + kVersion1TimeScaleAt);
        // The 64-bit duration is read as two 32-bit halves, high half first.
        duration = (uint64_t{LoadBE32(body + kVersion1TimeScaleAt + 4)} << 32) |
                   LoadBE32(body + kVersion1TimeScaleAt + 8);
        if (duration == UINT64_MAX)
            return 0;
    }
    if (timeScale != 0)
        seconds = double(duration) / timeScale;
    return 0;
}

// The walk is not bounded by "ilst": it goes on over whatever follows, so that a "mdat" after the
// metadata gives where the media data lies.
int Mp4Reader::WalkItems(uint64_t from) {
    // `result` is 0 on every path that leaves the loop without an error, because a nonzero code
    // from HandleItem returns at once.
    int result = 0;
    uint64_t position = from;
    while (position < m_fileLength) {
        Mp4Atom item;
        bool valid = false;
        if (const int readResult = Mp4Atom::ReadAt(m_stream, position, m_fileLength, item, valid))
            return readResult;
        // An invalid or overlong atom ends the walk without the completion flag.
        if (!valid || item.size > m_fileLength - position)
            return result;
        result = HandleItem(item);
        if (result != 0)
            return result;
        position = item.End();
    }
    // Set only when the walk reaches the end of the file through well-formed atoms.
    m_tags.tagKinds |= SongFields::kTagMP4WalkComplete;
    return result;
}

int Mp4Reader::HandleItem(const Mp4Atom& item) {
    const ItemRule* rule = RuleFor(item);
    if (!rule)
        return 0;
    if (rule->kind == ItemKind::MediaData) {
        m_tags.audioStart = item.BodyPosition();
        // audioEnd is inclusive: it is the last byte of the media data atom.
        m_tags.audioEnd = item.End() - 1;
        return 0;
    }
    if (rule->kind == ItemKind::CoverArt)
        return ReadCoverArt(item);
    AString text;
    bool hasValue = false;
    // An item whose data atom is missing, too short or of another type sets no field.
    if (const int result = ReadDataAtom(item, text, hasValue))
        return result;
    if (hasValue)
        ApplySongFieldText(m_tags, rule->field, text, kFieldRules);
    return 0;
}

int Mp4Reader::ReadDataAtom(const Mp4Atom& item, AString& text, bool& hasValue) {
    hasValue = false;
    // Bodies too short for the data header, or too long for a 32-bit read, are skipped.
    if (item.BodySize() < kDataHeaderLength || item.BodySize() > UINT32_MAX)
        return 0;
    if (const int result = m_stream.Seek(item.BodyPosition()))
        return result;
    // The member buffer is reused across items, so its size is that of the latest body read.
    std::vector<uint8_t>& body = m_itemBody;
    if (const int result = recordio::ReadBytes(m_stream, item.BodySize(), body, kErrorOutOfMemory))
        return result;
    if (!IsDataAtom(body.data()))
        return 0;
    // The value runs from just after the 16-byte data header to the end of the item's body.
    const uint8_t* value = body.data() + kDataHeaderLength;
    const uint64_t length = body.size() - kDataHeaderLength;
    // Type codes 0 and 21 are both read as numbers; any other code leaves `hasValue` false.
    switch (LoadBE32(body.data() + kDataTypeAt)) {
    case kTypeBinary:
    case kTypeInteger:
        text = NumbersText(value, static_cast<int64_t>(length));
        break;
    case kTypeUtf8:
        text = Utf8Text(value, length);
        break;
    case kTypeUtf16BE:
        text = Utf16Text(value, length);
        break;
    default:
        return 0;
    }
    hasValue = true;
    return 0;
}

// Every "data" atom of "covr" is one picture.
int Mp4Reader::ReadCoverArt(const Mp4Atom& item) {
    // Each pass reads one 16-byte data header, then the image's first bytes to classify it.
    uint64_t position = item.BodyPosition();
    uint64_t remaining = item.BodySize();
    while (remaining >= kDataHeaderLength) {
        uint8_t header[kDataHeaderLength];
        if (const int result = m_stream.Seek(position))
            return result;
        if (const int result = m_stream.Read(header, sizeof header))
            return result;
        const uint64_t atomSize = LoadBE32(header);
        // An atom must hold its header plus a full image signature and fit in what is left of
        // "covr". Otherwise the picture walk stops, keeping the pictures already added.
        if (!IsDataAtom(header) || atomSize < kDataHeaderLength + kImageSignatureLength ||
            atomSize > remaining)
            return 0;
        ID3Picture picture;
        // For example, a data atom of 5000 bytes at position P gives a picture from P + 16 to P +
        // 4999, 4984 bytes long.
        picture.start = position + kDataHeaderLength;
        picture.length = atomSize - kDataHeaderLength;
        picture.end = picture.start + picture.length - 1;
        uint8_t signature[kImageSignatureLength];
        // The stream already stands just after the header, so this reads the picture's first
        // bytes.
        if (const int result = m_stream.Read(signature, sizeof signature))
            return result;
        picture.kind = PictureKindOf(signature, sizeof signature);
        m_tags.pictures.push_back(picture);
        remaining -= atomSize;
        position += atomSize;
    }
    return 0;
}

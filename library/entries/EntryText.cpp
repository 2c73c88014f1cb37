/*
 * Builds, splits and orders entry texts. AppendEntryText trims each field as a view and reserves
 * the entry once. It then writes the levels the layout asks for in a fixed order, each cleaned by
 * the shared file-name rule; BuildEntryText and EntryFieldsOf feed it from owned strings or ID3
 * tags. The id tail is written and parsed on its own. SplitEntry walks the levels back in the same
 * layout order, so building and splitting must agree on the sequence of layout words.
 */
#include "library/entries/EntryText.h"

#include "foundation/TextUnits.h"
#include "library/entries/AudioDataSize.h"
#include "library/entries/EntrySortKeyView.h"
#include "library/entries/FileNameRule.h"
#include "library/tags/ID3.h"
#include "platform/files/PathSeparator.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Trimmed as AString::Trim does, but as a view, so that building an entry copies no level.
std::u16string_view TrimmedView(std::u16string_view text) {
    while (!text.empty() && IsTrimmedSpace(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && IsTrimmedSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

void AppendLevel(std::u16string& entry, std::u16string_view trimmed) {
    entry += kEntryLevelSeparator;
    // An empty level still takes its place as '*', so SplitEntry finds every later level in its
    // slot. The file-name rule replaces '*', so a real text never writes it.
    if (trimmed.empty())
        entry += u'*';
    else
        AppendSanitizedFileName(entry, trimmed, u'_');
}

// False, with "*" written, when the genre cleans to nothing or to a lone '_'.
bool AppendGenreLevel(std::u16string& entry, std::u16string_view trimmed) {
    entry += kEntryLevelSeparator;
    const size_t start = entry.size();
    AppendSanitizedFileName(entry, trimmed, u'_');
    // A genre of one forbidden character such as "?", or a lone "_", cleans to "_". It is dropped
    // here and then treated like an empty genre.
    if (entry.size() - start == 1 && entry.back() == u'_')
        entry.pop_back();
    if (entry.size() > start)
        return true;
    entry += u'*';
    return false;
}

// A number's decimal digits, written without a string of their own.
struct Decimal {
    // Room for any 64-bit value: at most 20 digits, or 19 digits and a minus sign. to_chars writes
    // no terminator, so `end` marks where the digits stop.
    char digits[24];
    const char* end;

    template <typename Number>
    explicit Decimal(Number value) : end(std::to_chars(digits, digits + sizeof digits, value).ptr) {}
};

void AppendNumberLevel(std::u16string& entry, uint64_t value) {
    entry += kEntryLevelSeparator;
    const Decimal number(value);
    entry.append(number.digits, number.end);
}

// Room for the separators, a number level and the "?" tail that most lists append: the entry is then
// allocated once.
constexpr size_t kEntryRoomBeyondLevels = 64;

} // namespace

EntryFields EntryFieldsOf(const ID3& tags) {
    EntryFields fields;
    tags.GetGenre(fields.genre);
    tags.GetArtist(fields.artist);
    tags.GetAlbum(fields.album);
    fields.trackNumber = tags.GetTrackNumber();
    tags.GetDisplayName(fields.title);
    tags.GetExtension(fields.type);
    // AudioDataSize runs here, when the fields are made; the lambda only hands back the stored
    // number and keeps no reference to the tags.
    fields.audioSize = [size = AudioDataSize(tags)] { return size; };
    return fields;
}

AString BuildEntryText(const EntryFields& fields, const EntryLayout& layout) {
    std::u16string entry;
    AppendEntryText(entry,
                    {fields.genre.GetCString(), fields.artist.GetCString(), fields.album.GetCString(),
                     fields.trackNumber, fields.title.GetCString(), fields.type.GetCString(), fields.audioSize},
                    layout);
    return AString(std::move(entry));
}

void AppendEntryText(std::u16string& entry, const EntryFieldViews& fields, const EntryLayout& layout) {
    const std::u16string_view genre = TrimmedView(fields.genre);
    const std::u16string_view artist = TrimmedView(fields.artist);
    const std::u16string_view album = TrimmedView(fields.album);
    const std::u16string_view title = TrimmedView(fields.title);
    const std::u16string_view type = TrimmedView(fields.type);
    // Sized from the trimmed texts plus kEntryRoomBeyondLevels, so the separators, a number level
    // and a later id tail normally fit without a second allocation.
    entry.reserve(entry.size() + genre.size() + artist.size() + album.size() + title.size() + type.size() +
                  kEntryRoomBeyondLevels);
    // With the genre level off, nothing is written and the genre cannot name the song.
    const bool genreNames = layout.genre && AppendGenreLevel(entry, genre);
    // With genre and album levels, no artist, no usable genre and no album, title "T" and type
    // "mp3", the entry is "\*\12345678\*\T\mp3", where 12345678 is the audio size.
    const bool named = !artist.empty() || genreNames || (layout.album && !album.empty());
    if (named)
        AppendLevel(entry, artist);
    else
        AppendNumberLevel(entry, fields.audioSize ? fields.audioSize() : 0);
    if (layout.album)
        AppendLevel(entry, album);
    // The track level is written even for track 0, as "0".
    if (layout.track)
        AppendNumberLevel(entry, fields.trackNumber);
    AppendLevel(entry, title);
    if (layout.type)
        AppendLevel(entry, type);
}

// AString takes one char16_t at a time, so each ASCII digit is widened and appended on its own.
void AppendEntryId(AString& entry, int64_t id) {
    entry += kEntryIdSeparator;
    const Decimal number(id);
    for (const char* digit = number.digits; digit != number.end; ++digit)
        entry.AppendChar(char16_t(*digit));
}

void AppendEntryId(std::u16string& entry, int64_t id) {
    entry += kEntryIdSeparator;
    const Decimal number(id);
    entry.append(number.digits, number.end);
}

AString EntryBelowRoot(const AString& path, const AString& root) {
    AString entry = path;
    if (!root.IsEmpty() && entry.Left(root.GetLength()) == root) {
        entry = entry.Mid(root.GetLength());
        // Where the path separator is '\', the separator after the root is the entry's own leading
        // '\' and is kept.
        if (kPathSeparator != kEntryLevelSeparator && !entry.IsEmpty() && entry.GetAt(0) == kPathSeparator)
            entry = entry.Mid(1);
    }
    // When the path does not start with the root, the whole path is kept and only a leading '\' is
    // added if it lacks one.
    if (entry.IsEmpty() || entry.GetAt(0) != kEntryLevelSeparator)
        entry.Insert(0, AString(u"\\"));
    return entry;
}

AString EntryWithoutId(const AString& entry) {
    const int mark = entry.ReverseFind(kEntryIdSeparator);
    return mark < 0 ? entry : entry.Left(mark);
}

int CompareEntryKeys(std::u16string_view first, std::u16string_view second) {
    // Each call scans both entries for their last '?' to find the key lengths.
    return EntrySortKeyView(first).CompareFrom(EntrySortKeyView(second), 0);
}

bool ParseEntryId(const AString& entry, int64_t& id) {
    const int mark = entry.ReverseFind(kEntryIdSeparator);
    if (mark < 0)
        return false;
    AString digits = entry.Mid(mark + 1);
    const bool negative = !digits.IsEmpty() && digits.GetAt(0) == u'-';
    if (negative)
        digits.Delete(0);
    // Eighteen digits reach at most 999,999,999,999,999,999, below the int64 limit of about
    // 9.22e18, so the loop below never overflows.
    if (!digits.IsNumber() || digits.GetLength() > 18)
        return false;
    id = 0;
    for (char16_t c : digits.GetCString())
        id = id * 10 + (c - u'0');
    if (negative)
        id = -id;
    return true;
}

namespace {

// Takes the text up to the next '\' (or the end) and moves past it.
AString TakeLevel(const AString& text, int& position) {
    // After the last level, or after TakeRest, the position stands at length + 1, and every later
    // level comes back empty.
    if (position > text.GetLength())
        return AString();
    int end = text.Find(kEntryLevelSeparator, position);
    if (end < 0)
        end = text.GetLength();
    const AString level = text.Mid(position, end - position);
    // Steps past the separator. When no separator is found, this steps to length + 1.
    position = end + 1;
    return level;
}

AString TakeRest(const AString& text, int& position) {
    const AString rest = text.Mid(position);
    // Parks the position past the end, so any level taken after the rest is empty.
    position = text.GetLength() + 1;
    return rest;
}

} // namespace

EntryLevels SplitEntry(const AString& entry, const EntryLayout& layout) {
    const AString text = EntryWithoutId(entry);
    int position = (!text.IsEmpty() && text.GetAt(0) == kEntryLevelSeparator) ? 1 : 0;
    EntryLevels levels;
    if (layout.genre)
        levels.genre = TakeLevel(text, position);
    levels.artist = TakeLevel(text, position);
    if (layout.album)
        levels.album = TakeLevel(text, position);
    if (layout.track)
        levels.track = TakeLevel(text, position);
    // The type takes everything after the title's '\'. Without a type level the title takes the
    // rest, so any further '\' stays inside the last level read.
    if (layout.type) {
        levels.title = TakeLevel(text, position);
        levels.type = TakeRest(text, position);
    } else {
        levels.title = TakeRest(text, position);
    }
    return levels;
}

AString WithSideName(const AString& side, const AString& text) {
    // "iTunes:" with "Song" gives "iTunes: Song"; "iPod" gives "iPod: Song"; an empty side gives
    // ": Song".
    const bool endsInColon = !side.IsEmpty() && side.GetAt(side.GetLength() - 1) == u':';
    return side + (endsInColon ? " " : ": ") + text;
}

AString FolderPatternFor(const EntryLayout& layout) {
    // The number of "*\" is one plus one for each of the genre and album levels the layout has.
    if (layout.genre && layout.album)
        return AString(u"*\\*\\*\\");
    if (!layout.genre && !layout.album)
        return AString(u"*\\");
    return AString(u"*\\*\\");
}

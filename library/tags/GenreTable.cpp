/*
 * Maps genre numbers to names and turns the genre texts of ID3v2, ID3v2.4 and MP4 tags into those
 * names. Name indexes a fixed table of kCount names and gives the empty text beyond it; each
 * resolver either ends in Name or hands back the text it was given. Digits are gathered through
 * AppendDigit, which sticks at the largest 64-bit value instead of wrapping, so an overlong number
 * can never land on a listed index. ResolveGenreV24 tries a bare table number, then the two
 * keywords, then falls back to ResolveGenreV2; ResolveGenreNumber accepts "n" or "(n)" and shifts
 * the number by a signed offset before the lookup.
 */
#include "library/tags/GenreTable.h"

#include <limits>
#include <optional>

namespace {

// The ID3v1 list (0 to 79) with the common extensions (80 to 125).
constexpr const char* kGenreNames[GenreTable::kCount] = {"Blues",
                                                         "Classic Rock",
                                                         "Country",
                                                         "Dance",
                                                         "Disco",
                                                         "Funk",
                                                         "Grunge",
                                                         "Hip-Hop",
                                                         "Jazz",
                                                         "Metal",
                                                         "New Age",
                                                         "Oldies",
                                                         "Other",
                                                         "Pop",
                                                         "R&B",
                                                         "Rap",
                                                         "Reggae",
                                                         "Rock",
                                                         "Techno",
                                                         "Industrial",
                                                         "Alternative",
                                                         "Ska",
                                                         "Death Metal",
                                                         "Pranks",
                                                         "Soundtrack",
                                                         "Euro-Techno",
                                                         "Ambient",
                                                         "Trip-Hop",
                                                         "Vocal",
                                                         "Jazz+Funk",
                                                         "Fusion",
                                                         "Trance",
                                                         "Classical",
                                                         "Instrumental",
                                                         "Acid",
                                                         "House",
                                                         "Game",
                                                         "Sound Clip",
                                                         "Gospel",
                                                         "Noise",
                                                         "AlternRock",
                                                         "Bass",
                                                         "Soul",
                                                         "Punk",
                                                         "Space",
                                                         "Meditative",
                                                         "Instrumental Pop",
                                                         "Instrumental Rock",
                                                         "Ethnic",
                                                         "Gothic",
                                                         "Darkwave",
                                                         "Techno-Industrial",
                                                         "Electronic",
                                                         "Pop-Folk",
                                                         "Eurodance",
                                                         "Dream",
                                                         "Southern Rock",
                                                         "Comedy",
                                                         "Cult",
                                                         "Gangsta",
                                                         "Top 40",
                                                         "Christian Rap",
                                                         "Pop/Funk",
                                                         "Jungle",
                                                         "Native American",
                                                         "Cabaret",
                                                         "New Wave",
                                                         "Psychadelic",
                                                         "Rave",
                                                         "Showtunes",
                                                         "Trailer",
                                                         "Lo-Fi",
                                                         "Tribal",
                                                         "Acid Punk",
                                                         "Acid Jazz",
                                                         "Polka",
                                                         "Retro",
                                                         "Musical",
                                                         "Rock & Roll",
                                                         "Hard Rock",
                                                         "Folk",
                                                         "Folk-Rock",
                                                         "National Folk",
                                                         "Swing",
                                                         "Fast Fusion",
                                                         "Bebob",
                                                         "Latin",
                                                         "Revival",
                                                         "Celtic",
                                                         "Bluegrass",
                                                         "Avantgarde",
                                                         "Gothic Rock",
                                                         "Progressive Rock",
                                                         "Psychedelic Rock",
                                                         "Symphonic Rock",
                                                         "Slow Rock",
                                                         "Big Band",
                                                         "Chorus",
                                                         "Easy Listening",
                                                         "Acoustic",
                                                         "Humour",
                                                         "Speech",
                                                         "Chanson",
                                                         "Opera",
                                                         "Chamber Music",
                                                         "Sonata",
                                                         "Symphony",
                                                         "Booty Bass",
                                                         "Primus",
                                                         "Porn Groove",
                                                         "Satire",
                                                         "Slow Jam",
                                                         "Club",
                                                         "Tango",
                                                         "Samba",
                                                         "Folklore",
                                                         "Ballad",
                                                         "Power Ballad",
                                                         "Rhythmic Soul",
                                                         "Freestyle",
                                                         "Duet",
                                                         "Punk Rock",
                                                         "Drum Solo",
                                                         "A Capella",
                                                         "Euro-House",
                                                         "Dance Hall"};

// ID3v2.4's two keywords for a genre.
constexpr struct {
    // Compared whole and case for case against the genre text; only an exact match counts.
    const char16_t* keyword;
    // The name returned in place of the keyword.
    const char* name;
} kGenreKeywords[] = {{u"RX", "Remix"}, {u"CR", "Cover"}};

// The value every overflowing number sticks at; it lies far above kCount, so Name turns it into
// the empty text.
constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();
// Above this a number plus any offset names no genre.
constexpr uint64_t kLargestShiftable = std::numeric_limits<int32_t>::max();

// Digits beyond what 64 bits hold saturate, so no length of number can wrap onto a listed genre.
uint64_t AppendDigit(uint64_t number, char16_t digit) {
    // Gives 0 to 9 for the characters callers pass, since both callers check IsDigit before
    // appending.
    const uint64_t value = static_cast<uint64_t>(digit - u'0');
    // The check comes before multiplying: number * 10 + value fits only while number is at most
    // (max - value) / 10. With number 1844674407370955161, digit 5 gives exactly the maximum,
    // 18446744073709551615, while digit 6 saturates because (max - 6) / 10 is 1844674407370955160.
    // Once saturated, every further digit fails the same test and the value stays at the maximum.
    if (number > (kSaturated - value) / 10)
        return kSaturated;
    return number * 10 + value;
}

// Only the ASCII digits count; other characters, digits of other scripts included, end a number or
// are skipped.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The number of a text made only of digits, or nothing.
std::optional<uint64_t> AllDigitsNumber(const std::u16string& text) {
    // An empty text is not a number, so callers keep or pass on the text rather than reading it as
    // genre 0.
    if (text.empty())
        return std::nullopt;
    uint64_t number = 0;
    for (const char16_t c : text) {
        // One non-digit anywhere rejects the whole text: "12a" gives nothing rather than 12.
        if (!IsDigit(c))
            return std::nullopt;
        // A saturated result stays out of range for both callers, who compare it against kCount or
        // kLargestShiftable.
        number = AppendDigit(number, c);
    }
    return number;
}

} // namespace

AString GenreTable::Name(uint64_t number) {
    // With kCount at 126, numbers 0 to 125 name a genre; 126 and above, the saturated value
    // included, give the empty text.
    return number < kCount ? AString(kGenreNames[number]) : AString();
}

AString GenreTable::ResolveGenreV2(const AString& text) {
    // A text that does not start with "(" is taken as a genre name and returned unchanged, the
    // empty text included.
    if (text.IsEmpty() || text.GetAt(0) != u'(')
        return text;
    uint64_t number = 0;
    // Every digit after the opening parenthesis counts, wherever it stands and whatever lies
    // between: "(1)7" and "(17)" both give 17, which is "Rock".
    for (const char16_t c : text.GetCString().substr(1)) {
        if (IsDigit(c))
            number = AppendDigit(number, c);
    }
    // A number of 126 or more gives the empty text here, not the original text.
    return Name(number);
}

AString GenreTable::ResolveGenreV24(const AString& text) {
    // The comparisons below work on the UTF-16 characters of the text.
    const std::u16string& value = text.GetCString();
    // A number the table does not name stays as it was written: it may be the genre's own name.
    if (const std::optional<uint64_t> number = AllDigitsNumber(value); number && *number < kCount)
        return Name(*number);
    // The keywords are tried only after the number check; an exact "RX" or "CR" becomes its name,
    // while "rx" or "(RX)" goes on to the ID3v2 rule.
    for (const auto& [keyword, name] : kGenreKeywords) {
        if (value == keyword)
            return AString(name);
    }
    // Texts such as "(17)" still resolve here by the ID3v2 rule, while "Rock" or "200" come back
    // unchanged because they do not begin with "(".
    return ResolveGenreV2(text);
}

AString GenreTable::ResolveGenreNumber(const AString& text, int offset) {
    // A copy, because the parentheses are stripped from it in place while the original text stays
    // for the return below.
    std::u16string inner = text.GetCString();
    // Only an opening "(" is removed, so "17)" keeps its ")" and is no number.
    if (!inner.empty() && inner.front() == u'(') {
        inner.erase(0, 1);
        const size_t close = inner.find(u')');
        // The ")" goes only when the first one is also the last character: "(17)" becomes "17",
        // "(17" becomes "17" too, while "(17)x" stays "17)x" and is no number.
        if (close != std::u16string::npos && close + 1 == inner.size())
            inner.pop_back();
    }
    const std::optional<uint64_t> number = AllDigitsNumber(inner);
    // Anything not wholly digits after stripping comes back as the original text, parentheses
    // included.
    if (!number)
        return text;
    // A number past the int32 maximum gives the empty text rather than being shifted, which also
    // keeps the cast below to values int64 holds, the saturated value among them.
    if (*number > kLargestShiftable)
        return AString();
    // Example: "(1)" with offset -1 gives 0, "Blues"; "0" with offset -1 gives -1, and so the
    // empty text.
    const int64_t shifted = static_cast<int64_t>(*number) + offset;
    // A negative sum names no genre; a non-negative one goes through Name, which gives the empty
    // text for anything from 126 up.
    return shifted < 0 ? AString() : Name(static_cast<uint64_t>(shifted));
}

/*
 * Tests the functions that build an entry text from a song's fields according to a layout, append
 * and parse the id after the last '?', split an entry back into levels, recover an entry from a
 * path joined under a list's root, and compare entry keys. Expected texts are written out in full,
 * because stored lists compare them byte for byte.
 */
#include "library/entries/EntryText.h"
#include "library/entries/EntrySortKeyView.h"

#include "support/AStringPrinting.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(EntryTextTest, LevelsAreTrimmedCleanedAndStarredWhenEmpty) {
    EntryFields fields;
    fields.genre = " Rock ";
    fields.artist = "AC/DC";
    fields.album = "  ";
    fields.trackNumber = 7;
    fields.title = "Why?";
    fields.type = "mp3";
    // " Rock " is trimmed, '/' in "AC/DC" and '?' in "Why?" are cleaned to '_', and the album "  "
    // trims to nothing and becomes '*'.
    EXPECT_EQ(BuildEntryText(fields, {.genre = 1, .album = 1, .track = 1, .type = 1}),
              AString(u"\\Rock\\AC_DC\\*\\7\\Why_\\mp3"));
    // With every flag at 0 only artist and title remain, and AppendEntryId adds the id after a
    // '?'.
    AString entry = BuildEntryText(fields, {.genre = 0, .album = 0, .track = 0, .type = 0});
    AppendEntryId(entry, -12);
    EXPECT_EQ(entry, AString(u"\\AC_DC\\Why_?-12"));
}

TEST(EntryTextTest, TheAudioSizeNamesASongOnlyWhenNothingElseDoes) {
    int asked = 0;
    EntryFields fields;
    fields.title = "T";
    fields.audioSize = [&asked] {
        ++asked;
        return uint64_t(5000000000);
    };
    fields.album = "Album";
    // The album names the song here, so the size callback is never called, as asked stays 0.
    EXPECT_EQ(BuildEntryText(fields, {.genre = 1, .album = 1, .track = 0, .type = 0}),
              AString(u"\\*\\*\\Album\\T"));
    EXPECT_EQ(asked, 0);
    // Without an album level and with no artist, the 64-bit size 5000000000 fills the artist's
    // place and the callback is called once.
    EXPECT_EQ(BuildEntryText(fields, {.genre = 1, .album = 0, .track = 0, .type = 0}),
              AString(u"\\*\\5000000000\\T"));
    // A genre that cleans to a lone '_' names nothing.
    fields.genre = "?";
    EXPECT_EQ(BuildEntryText(fields, {.genre = 1, .album = 0, .track = 0, .type = 0}),
              AString(u"\\*\\5000000000\\T"));
    EXPECT_EQ(asked, 2);
    // "_x" is more than a lone '_', so this genre names the song: the artist's place holds '*' and
    // the size is not printed.
    fields.genre = "_x";
    EXPECT_EQ(BuildEntryText(fields, {.genre = 1, .album = 0, .track = 0, .type = 0}),
              AString(u"\\_x\\*\\T"));
}

// Levels are trimmed of ' ' and U+0009 to U+000D only, and every other character is kept or cleaned in
// place: lists and stored sync sets compare these texts byte for byte.
TEST(EntryTextTest, TrimmingAndCleaningKeepEveryOtherCharacter) {
    // Only ' ' and U+0009 to U+000D are trimmed, so U+00A0 and U+3000 stay; U+00C0 and '|', '<',
    // '>', ':', '"' become '_' while U+00C1 and U+0100 are kept. A genre that ends up as a lone
    // '_' or empty is '*', and an empty artist with no size given shows 0.
    const struct {
        const char16_t* genre;
        const char16_t* artist;
        const char16_t* title;
        const char16_t* type;
        const char16_t* entry;
    } cases[] = {
        {u"\t\r\v\f\n Pop \n", u" A ", u"T", u"mp3", u"\\Pop\\A\\T\\mp3"},
        {u"\u00A0Pop\u3000", u"A", u".T.", u" ", u"\\\u00A0Pop\u3000\\A\\.T.\\*"},
        {u" _ ", u"A", u"\u00C0|<T>", u"m:p", u"\\*\\A\\___T_\\m_p"},
        {u"__", u"", u"T", u"", u"\\__\\*\\T\\*"},
        {u"\t?\t", u"", u"T", u"x", u"\\*\\0\\T\\x"},
        {u"", u"\"A\"", u"\u00C1\u0100", u"x", u"\\*\\_A_\\\u00C1\u0100\\x"},
    };
    for (const auto& c : cases) {
        EntryFields fields;
        fields.genre = c.genre;
        fields.artist = c.artist;
        fields.title = c.title;
        fields.type = c.type;
        EXPECT_EQ(BuildEntryText(fields, {.genre = 1, .album = 0, .track = 0, .type = 1}), AString(c.entry))
            << AString(c.entry).ToUtf8();
    }
    EntryFields untitled;
    // No fields at all: the artist's place takes the size 0, the track number 0 appears, and the
    // empty title becomes '*'.
    AString entry = BuildEntryText(untitled, {.genre = 0, .album = 0, .track = 1, .type = 0});
    EXPECT_EQ(entry, AString(u"\\0\\0\\*"));
    // The most negative id is printed in full, with no overflow from taking its absolute value.
    AppendEntryId(entry, INT64_MIN);
    EXPECT_EQ(entry, AString(u"\\0\\0\\*?-9223372036854775808"));
}

TEST(EntryTextTest, IdIsTheNumberAfterTheLastQuestionMark) {
    int64_t id = 0;
    // Only the text after the last '?' is the id, so the earlier "?1" is part of the entry.
    EXPECT_TRUE(ParseEntryId(AString(u"\\A\\B?1?1234"), id));
    EXPECT_EQ(id, 1234);
    EXPECT_TRUE(ParseEntryId(AString(u"\\A?-7"), id));
    EXPECT_EQ(id, -7);
    EXPECT_FALSE(ParseEntryId(AString(u"\\A\\B"), id));
    // An empty id or one with a non-digit after the number is not an id.
    EXPECT_FALSE(ParseEntryId(AString(u"\\A?"), id));
    EXPECT_FALSE(ParseEntryId(AString(u"\\A?12x"), id));
    EXPECT_EQ(EntryWithoutId(AString(u"\\A\\B?12")), AString(u"\\A\\B"));
}

// A path the sync joins from a list's root and an entry names that entry, whatever separators the join
// put between them.
TEST(EntryTextTest, ThePathOfAnEntryUnderItsRootGivesTheEntryBack) {
    struct Case {
        const char16_t* path;
        const char16_t* root;
        const char16_t* entry;
    } cases[] = {
        {u"*Root*/\\Rock\\A\\T?5", u"*Root*", u"\\Rock\\A\\T?5"},
        {u"*Root*\\Rock\\A\\T?5", u"*Root*", u"\\Rock\\A\\T?5"},
        {u"/music/\\A\\T", u"/music/", u"\\A\\T"},
        {u"/music/\\A\\T", u"/music", u"\\A\\T"},
        {u"Rock\\A\\T", u"", u"\\Rock\\A\\T"},
        {u"*Root*", u"*Root*", u"\\"},
    };
    // The root may be given with or without its trailing '/', either separator may follow it, the
    // result always begins with '\\', and a path equal to the root gives "\\" alone.
    for (const Case& item : cases)
        EXPECT_EQ(EntryBelowRoot(AString(item.path), AString(item.root)), AString(item.entry)) << AString(item.path).ToUtf8();
}

TEST(EntryTextTest, SplitFollowsTheLayout) {
    const AString entry(u"\\Rock\\Artist\\Album\\05\\Title\\mp3?9");
    // With every level on, the six backslash-separated parts map to genre, artist, album, track,
    // title and type, and the "?9" id is not part of the type.
    const EntryLevels all = SplitEntry(entry, {true, true, true, true});
    EXPECT_EQ(all.genre, AString("Rock"));
    EXPECT_EQ(all.artist, AString("Artist"));
    EXPECT_EQ(all.album, AString("Album"));
    EXPECT_EQ(all.track, AString("05"));
    EXPECT_EQ(all.title, AString("Title"));
    EXPECT_EQ(all.type, AString("mp3"));

    // A text without a leading backslash still splits, the id is dropped, and levels the layout
    // leaves out stay empty.
    const EntryLevels bare = SplitEntry(AString(u"Artist\\Title?3"), {false, false, false, false});
    EXPECT_EQ(bare.artist, AString("Artist"));
    EXPECT_EQ(bare.title, AString("Title"));
    EXPECT_TRUE(bare.genre.IsEmpty());
}

TEST(EntryTextTest, EntryKeysOrderAsWholeEntriesSort) {
    // "Song 2?" comes before "Song?" because ' ' is below '?': a text given without its tail must
    // compare the same way, or a search for "Song" would miss it when "Song 2" exists.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"\\A\\Song 2?5", "\\A\\Song?3", -1}, {"\\A\\Song 2", "\\A\\Song", -1},
        {"\\A\\Song", "\\A\\song?9", 0},      {"\\A\\Song?1", "\\A\\Song?2", 0},
        {"\\A\\*?1", "\\A\\Song?1", -1},      {"\\A\\Song_?1", "\\A\\Song", 1},
    };
    // Each pair is checked both ways round, and only the sign of the result counts.
    for (const auto& c : cases) {
        const int order = CompareEntryKeys(AString(c.a).GetCString(), AString(c.b).GetCString());
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
        const int reverse = CompareEntryKeys(AString(c.b).GetCString(), AString(c.a).GetCString());
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
        // Keys read as a long sort reads them, unit by unit, order the same way.
        const AString a(c.a);
        const AString b(c.b);
        const EntrySortKeyView keyA(a.GetCString());
        const EntrySortKeyView keyB(b.GetCString());
        std::u16string unitsA;
        std::u16string unitsB;
        for (size_t i = 0; i < keyA.size(); ++i)
            unitsA += keyA[i];
        for (size_t i = 0; i < keyB.size(); ++i)
            unitsB += keyB[i];
        // The key views' units, compared as plain 16-bit strings, must give the same sign as
        // CompareEntryKeys: "Song" equals "song?9" since case and id are ignored, '*' comes before
        // 'S', and "Song_" comes after "Song".
        const int byUnits = unitsA.compare(unitsB);
        EXPECT_EQ((byUnits > 0) - (byUnits < 0), c.sign) << c.a << " / " << c.b;
    }
}

#include "sync/RememberedEntries.h"

#include "library/entries/EntryText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int ByKey(std::u16string_view a, std::u16string_view b) {
    return CompareEntryKeys(a, b);
}

int FoldedOrder(std::u16string_view a, std::u16string_view b) {
    std::u16string foldedA(a);
    std::u16string foldedB(b);
    for (std::u16string* text : {&foldedA, &foldedB}) {
        for (char16_t& c : *text)
            c = (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    }
    return foldedA.compare(foldedB);
}

bool Within(std::u16string_view text, const WalkList& list) {
    for (std::u16string_view entry : list.Entries()) {
        if (entry.data() == text.data())
            return true;
    }
    return false;
}

} // namespace

// The walk asks a memory only which keys it holds: an entry its side holds under the same key views the
// side's text, though their id tails differ (an iPod names its tracks anew at every read); an entry the
// side does not hold is a copy of its own, which outlives what it was kept from.
TEST(RememberedEntries, AMemoryViewsTheTextsItsSideHoldsUnderItsKeysAndCopiesTheRest) {
    const std::vector<std::u16string> sideTexts = {u"\\a?1", u"\\b?2", u"\\c?4"};
    WalkList side;
    for (const std::u16string& text : sideTexts)
        side.Add(text, text);
    side.Sort(ByKey);

    RememberedEntries memory;
    {
        WalkList read;
        for (const char16_t* text : {u"\\a?7", u"\\B?8", u"\\d?5"})
            read.Add({}, std::u16string(text));
        read.Sort(ByKey);
        ASSERT_EQ(0, memory.Keep(read));
    }
    WalkList walked;
    ASSERT_EQ(0, memory.ShareWith(side, ByKey, walked));

    ASSERT_EQ(3u, walked.Entries().size());
    EXPECT_EQ(walked.Entries()[0].data(), side.Entries()[0].data());
    EXPECT_EQ(walked.Entries()[1].data(), side.Entries()[1].data());
    EXPECT_EQ(u"\\d?5", walked.Entries()[2]);
    EXPECT_FALSE(Within(walked.Entries()[2], side));
}

// A memory of many entries, longer than the packed pieces, comes back whole and in order; one of none
// gives an empty list.
TEST(RememberedEntries, ManyEntriesComeBackWholeAndNoneGiveAnEmptyList) {
    WalkList read;
    std::vector<std::u16string> texts;
    for (int i = 0; i < 30000; ++i)
        texts.push_back(u"\\Genre\\Artist " + std::u16string(size_t(i % 50), u'x') + u"?" +
                        std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(size_t(i / 1000), u'z'));
    for (const std::u16string& text : texts)
        read.Add({}, text);
    read.Sort(FoldedOrder);
    RememberedEntries memory;
    ASSERT_EQ(0, memory.Keep(read));
    const std::vector<std::u16string_view> before(read.Entries().begin(), read.Entries().end());
    std::vector<std::u16string> expected(before.begin(), before.end());
    read = WalkList();

    WalkList walked;
    ASSERT_EQ(0, memory.ShareWith(WalkList(), FoldedOrder, walked));
    ASSERT_EQ(expected.size(), walked.Entries().size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(expected[i], walked.Entries()[i]) << i;

    WalkList ofNone;
    ofNone.Add({}, u"\\left over?1");
    ASSERT_EQ(0, RememberedEntries().ShareWith(walked, FoldedOrder, ofNone));
    EXPECT_TRUE(ofNone.Entries().empty());
}

#include "sync/RememberedEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

// A memory that agrees with its side views the side's texts; an entry the side holds only under
// another letter case, or not at all, is a copy of its own. Every text comes back as it was kept,
// after the list it was kept from is gone.
TEST(RememberedEntries, AMemoryViewsTheTextsItsSideHoldsAndCopiesTheRest) {
    const std::vector<std::u16string> sideTexts = {u"\\a?1", u"\\b?2", u"\\B?3", u"\\c?4"};
    WalkList side;
    for (const std::u16string& text : sideTexts)
        side.Add(text, text);
    side.Sort(FoldedOrder);

    RememberedEntries memory;
    {
        WalkList read;
        for (const char16_t* text : {u"\\A?1", u"\\a?0", u"\\b?2", u"\\B?3", u"\\d?5"})
            read.Add({}, std::u16string(text));
        read.Sort(FoldedOrder);
        ASSERT_EQ(0, memory.Keep(read));
    }
    WalkList walked;
    ASSERT_EQ(0, memory.ShareWith(side, FoldedOrder, walked));

    const std::vector<std::u16string> expected = {u"\\a?0", u"\\A?1", u"\\b?2", u"\\B?3", u"\\d?5"};
    ASSERT_EQ(expected.size(), walked.Entries().size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], walked.Entries()[i]) << i;
    for (const std::u16string_view shared : {walked.Entries()[2], walked.Entries()[3]})
        EXPECT_TRUE(Within(shared, side));
    for (const std::u16string_view own : {walked.Entries()[0], walked.Entries()[1], walked.Entries()[4]})
        EXPECT_FALSE(Within(own, side));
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

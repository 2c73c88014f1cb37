#include "sync/WalkList.h"

#include <gtest/gtest.h>

#include <memory>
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
// another letter case, or not at all, keeps a copy of its own, which outlives every text the memory
// was made from.
TEST(WalkList, AMemoryViewsTheTextsItsSideHoldsAndKeepsItsOwnOfTheRest) {
    const std::vector<std::u16string> sideTexts = {u"\\a?1", u"\\b?2", u"\\B?3", u"\\c?4"};
    WalkList side;
    for (const std::u16string& text : sideTexts)
        side.Add(text, text);
    side.Sort(FoldedOrder);

    WalkList memory;
    {
        const std::vector<std::u16string> remembered = {u"\\A?1", u"\\a?0", u"\\b?2", u"\\B?3", u"\\d?5"};
        for (const std::u16string& text : remembered)
            memory.Add({}, std::u16string(text));
    }
    memory.Sort(FoldedOrder);
    memory.ShareTextsWith(side, FoldedOrder);

    const std::vector<std::u16string> expected = {u"\\a?0", u"\\A?1", u"\\b?2", u"\\B?3", u"\\d?5"};
    ASSERT_EQ(expected.size(), memory.Entries().size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], memory.Entries()[i]) << i;
    for (const std::u16string_view shared : {memory.Entries()[2], memory.Entries()[3]})
        EXPECT_TRUE(Within(shared, side));
    for (const std::u16string_view own : {memory.Entries()[0], memory.Entries()[1], memory.Entries()[4]})
        EXPECT_FALSE(Within(own, side));
}

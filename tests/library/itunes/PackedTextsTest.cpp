#include "library/itunes/PackedTexts.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kCount = 4;
using Texts = PackedTexts<kCount>;

struct Step {
    size_t index;
    std::u16string text;
};

// After every step each text reads back as the steps so far made it, the others untouched.
void ExpectSteps(const std::vector<Step>& steps) {
    Texts texts;
    std::array<std::u16string, kCount> expected;
    for (const Step& step : steps) {
        texts.Set(step.index, step.text);
        expected[step.index] = step.text;
        for (size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(texts.Get(i), expected[i]) << "text " << i << " after setting " << step.index;
    }
}

} // namespace

TEST(PackedTextsTest, EachTextReadsBackWhateverTheOrderOfSetting) {
    const std::u16string longText(70000, u'x'); // its end lies beyond a 16-bit count
    const std::vector<std::vector<Step>> cases = {
        {},
        {{0, u"first"}, {1, u"second"}, {2, u"third"}, {3, u"fourth"}},
        {{3, u"last"}, {0, u"first"}, {2, u"third"}, {1, u"second"}},
        {{2, u"middle only"}},
        {{1, u"a"}, {1, u""}, {3, u"d"}, {0, u""}},
        {{0, u"x"}, {1, longText}, {2, u"after the long one"}, {3, longText}},
        {{0, u"a"}, {1, u"bbbb"}, {2, u"c"}, {1, u"b"}, {1, u"a much longer text"}, {1, u""}},
        {{0, u"last\u00e9 \U0001F3B5"}, {3, u"keeps surrogates"}, {0, u"\U0001F3B5"}},
        // A byte a unit while every unit is below 0x100, two once one is not, and back.
        {{0, u"\u00ff narrow"}, {1, u"\u0100 wide"}, {2, u"x"}, {1, u"narrow again"}, {3, u"\u00e9"}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        ExpectSteps(cases[c]);
    }
}

TEST(PackedTextsTest, TakesItsOwnTextsAndMovesCleanly) {
    Texts texts({u"zero", u"one", u"two", u"three"});
    // A text set from another of the same set's texts is read before its block is replaced.
    texts.Set(0, texts.Get(3));
    texts.Set(2, texts.Get(2).substr(1));
    EXPECT_EQ(texts.Get(0), u"three");
    EXPECT_EQ(texts.Get(2), u"wo");

    Texts moved(std::move(texts));
    EXPECT_EQ(moved.Get(3), u"three");
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_TRUE(texts.Get(i).empty()); // a moved-from set reads as empty
    texts = std::move(moved);
    EXPECT_EQ(texts.Get(1), u"one");
    EXPECT_TRUE(moved.Get(1).empty());
}

TEST(PackedTextsTest, ViewsOfAllTextsEqualEachTextInBothForms) {
    for (const std::u16string& second : {std::u16string(u"caf\u00e9"), std::u16string(u"\u65e5\u672c")}) {
        SCOPED_TRACE(second.size());
        const Texts texts({u"a", second, u"", u"a text longer than a short string holds"});
        const auto moved = [&] {
            Texts::Views views = texts.Read();
            return views; // moved out: a widened copy must move with the views
        }();
        for (size_t i = 0; i < kCount; ++i)
            EXPECT_EQ(moved.Get(i), texts.Get(i)) << i;
    }
}

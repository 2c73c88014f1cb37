#include "foundation/TextStore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Views handed out early must still read their own texts after the store has filled many blocks, taken
// a text longer than a block, and been moved.
TEST(TextStore, KeptTextsStayReadableThroughGrowthAndMoves) {
    TextStore store;
    std::vector<std::u16string> texts;
    std::vector<std::u16string_view> views;
    for (int i = 0; i < 20000; ++i) {
        texts.push_back(u"\\Artist " + std::u16string(size_t(i % 37), u'x') + u"?" +
                        std::u16string(1, char16_t(u'0' + i % 10)));
        if (i == 5000)
            texts.back() = std::u16string(100000, u'L');
        if (i == 5001)
            texts.back().clear();
        views.push_back(store.Keep(texts.back()));
    }
    const TextStore moved = std::move(store);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(texts[i], views[i]) << i;
}

#pragma once
// Texts kept end to end in blocks that never move: a view of a kept text stays valid for as long as
// the store, moves included. Many short texts then cost their characters, not a string and an
// allocation each.

#include <string>
#include <string_view>
#include <vector>

class TextStore {
public:
    TextStore() = default;
    // A copy would leave the views of its texts pointing into the original.
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    TextStore(TextStore&&) = default;
    TextStore& operator=(TextStore&&) = default;

    std::u16string_view Keep(std::u16string_view text);
    void Clear() { m_blocks.clear(); }

private:
    std::vector<std::u16string> m_blocks;
};

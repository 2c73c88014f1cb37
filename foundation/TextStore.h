#pragma once
// Texts kept end to end in blocks that never move: a view of a kept text stays valid for as long as
// the store, moves included. Many short texts then cost their characters, not a string and an
// allocation each.

#include <string>
#include <string_view>
#include <vector>

class TextStore {
public:
    std::u16string_view Keep(std::u16string_view text);
    void Clear() { m_blocks.clear(); }

private:
    std::vector<std::u16string> m_blocks;
};

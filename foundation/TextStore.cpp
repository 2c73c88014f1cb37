#include "foundation/TextStore.h"

#include <algorithm>

namespace {

// Well above a string's own small buffer, so that moving a block never moves its characters.
constexpr size_t kBlockChars = 32 * 1024;

} // namespace

std::u16string_view TextStore::Keep(std::u16string_view text) {
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < text.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockChars, text.size()));
    }
    std::u16string& block = m_blocks.back();
    const size_t start = block.size();
    block.append(text);
    return std::u16string_view(block).substr(start, text.size());
}

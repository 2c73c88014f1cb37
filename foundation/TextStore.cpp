#include "foundation/TextStore.h"

#include <algorithm>

namespace {

// Well above a string's own small buffer, so that moving a block never moves its characters.
constexpr size_t kFirstBlockChars = 256;
// The blocks double up to this size: a store of a few short texts (a small list's names) costs little.
constexpr size_t kBlockChars = 32 * 1024;

} // namespace

std::u16string_view TextStore::Keep(std::u16string_view text) {
    if (text.empty())
        return {};
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < text.size()) {
        const size_t grown = m_blocks.empty() ? kFirstBlockChars : std::min(kBlockChars, 2 * m_blocks.back().capacity());
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(grown, text.size()));
    }
    std::u16string& block = m_blocks.back();
    const size_t start = block.size();
    block.append(text);
    return std::u16string_view(block).substr(start, text.size());
}

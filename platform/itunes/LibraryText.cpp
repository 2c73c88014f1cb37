/*
 * Keeps a text as one owned string plus shared strings pinned at offsets into it. Pieces
 * interleaves them so the whole can be output without copying the shared parts.
 */
#include "platform/itunes/LibraryText.h"

namespace itunesapp {

void LibraryText::AppendShared(std::shared_ptr<const std::string> shared) {
    m_sharedSize += shared->size();
    m_shared.push_back({m_own.size(), std::move(shared)});
}

std::vector<std::string_view> LibraryText::Pieces() const {
    const std::string_view own = m_own;
    std::vector<std::string_view> pieces;
    pieces.reserve(2 * m_shared.size() + 1);
    size_t ownWritten = 0;
    for (const Shared& shared : m_shared) {
        // With own text "abcd" and one shared text appended after "ab", ownBefore is 2 and the
        // pieces are "ab", the shared text, then "cd".
        pieces.push_back(own.substr(ownWritten, shared.ownBefore - ownWritten));
        pieces.push_back(*shared.text);
        ownWritten = shared.ownBefore;
    }
    pieces.push_back(own.substr(ownWritten));
    return pieces;
}

size_t LibraryText::Size() const {
    return m_own.size() + m_sharedSize;
}

std::string LibraryText::Joined() const {
    std::string joined;
    joined.reserve(Size());
    for (const std::string_view piece : Pieces())
        joined.append(piece);
    return joined;
}

} // namespace itunesapp

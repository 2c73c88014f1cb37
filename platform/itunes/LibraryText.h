#pragma once
// The text of a library file as the writer made it: its own text and, between it, texts it shares (the
// entries that did not change since the last save, as the cache holds them), which are written from
// where they are held rather than copied first.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace itunesapp {

class LibraryText {
public:
    // The writer's own text, to append to.
    std::string& Own() { return m_own; }
    // A shared text, which nobody changes, after all that was appended so far.
    void AppendShared(std::shared_ptr<const std::string> shared);
    // All of the text, piece by piece, in its order.
    std::vector<std::string_view> Pieces() const;
    size_t Size() const;
    std::string Joined() const;

private:
    struct Shared {
        size_t ownBefore; // how much of the own text stands before it
        std::shared_ptr<const std::string> text;
    };
    std::string m_own;
    std::vector<Shared> m_shared;
    size_t m_sharedSize = 0;
};

} // namespace itunesapp

#pragma once
// A fixed number of texts kept end to end in one block sized exactly to them, with the end of each
// text as a number: a record of a few short texts then costs one allocation instead of a string and
// an allocation per text. Reading is cheap; setting a text builds the block anew.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

template <size_t Count>
class PackedTexts {
public:
    PackedTexts() = default;
    explicit PackedTexts(const std::array<std::u16string_view, Count>& texts) { Build(texts); }
    PackedTexts(const PackedTexts&) = delete;
    PackedTexts& operator=(const PackedTexts&) = delete;
    // A moved-from set reads as empty texts, never as ends into a block it no longer has.
    PackedTexts(PackedTexts&& other) noexcept
        : m_chars(std::move(other.m_chars)), m_ends(std::exchange(other.m_ends, {})) {}
    PackedTexts& operator=(PackedTexts&& other) noexcept {
        m_chars = std::move(other.m_chars);
        m_ends = std::exchange(other.m_ends, {});
        return *this;
    }

    // Valid until the next Set or assignment.
    std::u16string_view Get(size_t index) const {
        const uint32_t start = index == 0 ? 0 : m_ends[index - 1];
        return {m_chars.get() + start, m_ends[index] - start};
    }

    void Set(size_t index, std::u16string_view text) {
        std::array<std::u16string_view, Count> texts;
        for (size_t i = 0; i < Count; ++i)
            texts[i] = i == index ? text : Get(i);
        Build(texts);
    }

private:
    // The texts may lie in the current block: it is freed only once the new one is filled.
    void Build(const std::array<std::u16string_view, Count>& texts) {
        size_t total = 0;
        for (const std::u16string_view text : texts)
            total += text.size();
        if (total > std::numeric_limits<uint32_t>::max())
            throw std::length_error("texts too long for one block");
        std::unique_ptr<char16_t[]> chars = total ? std::make_unique_for_overwrite<char16_t[]>(total) : nullptr;
        std::array<uint32_t, Count> ends{};
        size_t end = 0;
        for (size_t i = 0; i < Count; ++i) {
            std::copy(texts[i].begin(), texts[i].end(), chars.get() + end);
            end += texts[i].size();
            ends[i] = static_cast<uint32_t>(end);
        }
        m_chars = std::move(chars);
        m_ends = ends;
    }

    std::unique_ptr<char16_t[]> m_chars;
    std::array<uint32_t, Count> m_ends{};
};

#pragma once
// A fixed number of texts kept end to end in one block sized exactly to them, with the end of each
// text as a number: a record of a few short texts then costs one allocation instead of a string and
// an allocation per text. Texts whose units all lie below 0x100 (most tags and paths) take a byte a
// unit instead of two. Reading a text makes a string of it; setting one builds the block anew.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

template <size_t Count>
class PackedTexts {
public:
    // Every text of a set at once, as views: into the set's block when it holds two bytes a unit, else
    // into a widened copy of its own. Valid while the set is not changed and the views object lives.
    class Views {
    public:
        std::u16string_view Get(size_t index) const {
            const uint32_t start = index == 0 ? 0 : m_ends[index - 1];
            return {(m_block ? m_block : m_widened.data()) + start, m_ends[index] - start};
        }

    private:
        friend class PackedTexts;
        const char16_t* m_block = nullptr; // the set's own block when it holds two bytes a unit
        std::u16string m_widened;
        std::array<uint32_t, Count> m_ends{};
    };

    PackedTexts() = default;
    explicit PackedTexts(const std::array<std::u16string_view, Count>& texts) { Build(texts); }
    PackedTexts(const PackedTexts&) = delete;
    PackedTexts& operator=(const PackedTexts&) = delete;
    // A moved-from set reads as empty texts, never as ends into a block it no longer has.
    PackedTexts(PackedTexts&& other) noexcept
        : m_block(std::move(other.m_block)), m_ends(std::exchange(other.m_ends, {})),
          m_narrow(std::exchange(other.m_narrow, false)) {}
    PackedTexts& operator=(PackedTexts&& other) noexcept {
        m_block = std::move(other.m_block);
        m_ends = std::exchange(other.m_ends, {});
        m_narrow = std::exchange(other.m_narrow, false);
        return *this;
    }

    std::u16string Get(size_t index) const {
        const uint32_t start = Start(index);
        if (!m_narrow)
            return std::u16string(m_block.get() + start, m_ends[index] - start);
        const uint8_t* bytes = Bytes() + start;
        return std::u16string(bytes, bytes + (m_ends[index] - start));
    }

    Views Read() const {
        Views views;
        views.m_ends = m_ends;
        if (!m_narrow) {
            views.m_block = m_block.get();
            return views;
        }
        const uint8_t* bytes = Bytes();
        views.m_widened.assign(bytes, bytes + m_ends[Count - 1]);
        return views;
    }

    void Set(size_t index, std::u16string_view text) {
        const Views current = Read();
        std::array<std::u16string_view, Count> texts;
        for (size_t i = 0; i < Count; ++i)
            texts[i] = i == index ? text : current.Get(i);
        Build(texts);
    }

private:
    uint32_t Start(size_t index) const { return index == 0 ? 0 : m_ends[index - 1]; }
    // Any object may be read and written as unsigned bytes: a narrow block packs two units a char16_t.
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_block.get()); }

    static bool AllBelow256(const std::array<std::u16string_view, Count>& texts) {
        return std::all_of(texts.begin(), texts.end(), [](std::u16string_view text) {
            return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x100; });
        });
    }

    // The texts may lie in the current block: it is freed only once the new one is filled.
    void Build(const std::array<std::u16string_view, Count>& texts) {
        size_t total = 0;
        for (const std::u16string_view text : texts)
            total += text.size();
        if (total > std::numeric_limits<uint32_t>::max())
            throw std::length_error("texts too long for one block");
        const bool narrow = AllBelow256(texts);
        const size_t units = narrow ? (total + 1) / 2 : total;
        std::unique_ptr<char16_t[]> block = units ? std::make_unique_for_overwrite<char16_t[]>(units) : nullptr;
        std::array<uint32_t, Count> ends{};
        size_t end = 0;
        for (size_t i = 0; i < Count; ++i) {
            if (narrow)
                std::copy(texts[i].begin(), texts[i].end(), reinterpret_cast<uint8_t*>(block.get()) + end);
            else
                std::copy(texts[i].begin(), texts[i].end(), block.get() + end);
            end += texts[i].size();
            ends[i] = static_cast<uint32_t>(end);
        }
        m_block = std::move(block);
        m_ends = ends;
        m_narrow = narrow;
    }

    std::unique_ptr<char16_t[]> m_block;
    std::array<uint32_t, Count> m_ends{};
    bool m_narrow = false;
};

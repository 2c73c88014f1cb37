#include "sync/RememberedEntries.h"

#include "foundation/RecordIO.h"

#include <optional>

namespace {

// The text equal to `entry` among the entries of `others` that compare equal to it, from `from` on.
std::optional<std::u16string_view> SameText(const SyncEntryWalk::Entries& others, size_t from,
                                            std::u16string_view entry, const SyncEntryWalk::Compare& compare) {
    for (size_t i = from; i < others.size() && compare(others[i], entry) == 0; ++i) {
        if (others[i] == entry)
            return others[i];
    }
    return std::nullopt;
}

} // namespace

int RememberedEntries::Keep(const WalkList& entries) {
    auto texts = std::make_unique<PackedMemFile>();
    for (const std::u16string_view text : entries.Entries()) {
        if (const int result = recordio::WriteU32(*texts, static_cast<uint32_t>(text.size())))
            return result;
        if (const int result = texts->Write(text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t))))
            return result;
    }
    m_texts = std::move(texts);
    m_count = entries.Entries().size();
    return 0;
}

int RememberedEntries::ReadText(std::u16string& text) {
    uint32_t length = 0;
    if (const int result = recordio::ReadU32(*m_texts, length))
        return result;
    text.resize(length);
    return m_texts->Read(text.data(), static_cast<uint32_t>(length * sizeof(char16_t)), nullptr);
}

int RememberedEntries::ShareWith(const WalkList& side, const SyncEntryWalk::Compare& compare, WalkList& out) {
    out = WalkList();
    if (m_count == 0)
        return 0;
    if (const int result = m_texts->Seek(0))
        return result;
    const SyncEntryWalk::Entries& others = side.Entries();
    out.Reserve(m_count);
    std::u16string text;
    size_t from = 0;
    for (size_t i = 0; i < m_count; ++i) {
        if (const int result = ReadText(text))
            return result;
        while (from < others.size() && compare(others[from], text) < 0)
            ++from;
        const std::optional<std::u16string_view> same = SameText(others, from, text, compare);
        out.Add(same ? *same : std::u16string_view(), text);
    }
    return 0;
}

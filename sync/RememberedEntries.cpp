/*
 * Packs a walk list's texts into a memory file as length-prefixed UTF-16 records, then reads them
 * back in the same order to build a walk list. Where the side holds an equal key, that list points
 * into the side's own text. ShareWith touches m_texts only when a Keep has set a nonzero count.
 */
#include "sync/RememberedEntries.h"

#include "foundation/RecordIO.h"

int RememberedEntries::Keep(const WalkList& entries) {
    auto texts = std::make_unique<PackedMemFile>();
    for (const std::u16string_view text : entries.Entries()) {
        // Each record is a 32-bit count of UTF-16 units followed by that many units; for "ab", the
        // count 2 is followed by 4 bytes of text.
        if (const int result = recordio::WriteU32(*texts, static_cast<uint32_t>(text.size())))
            return result;
        if (const int result = texts->Write(text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t))))
            return result;
    }
    // Only a fully packed set replaces the kept texts and count; on a failure the earlier ones
    // stay as they were.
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
    // Rewinds, so every call reads the records from the first.
    if (const int result = m_texts->Seek(0))
        return result;
    const SyncEntryWalk::Entries& others = side.Entries();
    out.Reserve(m_count);
    std::u16string text;
    size_t from = 0;
    for (size_t i = 0; i < m_count; ++i) {
        if (const int result = ReadText(text))
            return result;
        // Both sequences follow `compare`, so `from` only moves forward; the side's entries below
        // the text are skipped once for the whole loop.
        while (from < others.size() && compare(others[from], text) < 0)
            ++from;
        const bool held = from < others.size() && compare(others[from], text) == 0;
        // An empty view where the side holds no equal entry; the packed text is passed in either
        // case.
        out.Add(held ? others[from] : std::u16string_view(), text);
    }
    return 0;
}

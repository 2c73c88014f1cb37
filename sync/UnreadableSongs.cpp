/*
 * Collects, from one list, a lowercased key of every level but the artist for each entry whose
 * artist level is exactly "0", and sorts the keys. CouldBe splits an entry of the other side the
 * same way and matches it when its artist level is a whole number and its key is among them.
 */
#include "sync/UnreadableSongs.h"

#include "library/entries/EntryText.h"
#include "library/songlists/ADir.h"

#include <algorithm>

namespace {

// The audio size a song without a file reads as.
constexpr const char* kUnreadableSize = "0";

// E.g. "4096" and "-12" pass; "" and "12a" do not.
bool IsAudioSize(const AString& level) {
    if (level.IsEmpty())
        return false;
    for (int i = 0; i < level.GetLength(); ++i) {
        const char16_t c = level.GetAt(i);
        if ((c < u'0' || c > u'9') && !(i == 0 && c == u'-'))
            return false;
    }
    return true;
}

// Every level but the artist, folded.
AString KeyWithoutArtist(const EntryLevels& levels) {
    // Levels joined with backslashes and lowercased, so keys match regardless of letter case.
    AString key =
        levels.genre + "\\" + levels.album + "\\" + levels.track + "\\" + levels.title + "\\" + levels.type;
    key.MakeLower();
    return key;
}

bool Before(const AString& a, const AString& b) {
    return a.Compare(b) < 0;
}

} // namespace

UnreadableSongs::UnreadableSongs(ADir& list, const EntryLayout& layout) {
    for (int i = 0; i < list.GetCount(); ++i) {
        const AString* entry = list.GetEntry(i);
        if (!entry)
            continue;
        const EntryLevels levels = SplitEntry(*entry, layout);
        if (levels.artist == AString(kUnreadableSize))
            m_keys.push_back(KeyWithoutArtist(levels));
    }
    std::sort(m_keys.begin(), m_keys.end(), Before);
}

bool UnreadableSongs::CouldBe(const AString& entry, const EntryLayout& layout) const {
    // Skips splitting the entry when nothing was gathered.
    if (m_keys.empty())
        return false;
    const EntryLevels levels = SplitEntry(entry, layout);
    return IsAudioSize(levels.artist) &&
           std::binary_search(m_keys.begin(), m_keys.end(), KeyWithoutArtist(levels), Before);
}

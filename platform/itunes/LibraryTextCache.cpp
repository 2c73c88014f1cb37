/*
 * Remembers each ID's text between saves. Every Find or Keep marks its entry used, and
 * ForgetUnused drops the entries not marked since the previous call and clears the marks. The
 * cache thus shrinks to what the last save touched.
 */
#include "platform/itunes/LibraryTextCache.h"

#include <iterator>

namespace itunesapp {

std::shared_ptr<const std::string> LibraryTextCache::FindTrack(int32_t trackID, uint64_t revision) {
    const auto found = m_tracks.find(trackID);
    if (found == m_tracks.end())
        return nullptr;
    // The entry is marked even when the revision differs, so it survives until KeepTrack replaces
    // it.
    found->second.used = true;
    // A record outside a model has no revision of its own to hold for.
    return revision != 0 && found->second.kept.revision == revision ? found->second.kept.text : nullptr;
}

void LibraryTextCache::KeepTrack(int32_t trackID, uint64_t revision, std::shared_ptr<const std::string> text) {
    m_tracks[trackID] = {{revision, std::move(text)}, true};
}

const LibraryTextCache::PlaylistText* LibraryTextCache::FindPlaylist(int32_t playlistID) {
    const auto found = m_playlists.find(playlistID);
    if (found == m_playlists.end())
        return nullptr;
    found->second.used = true;
    return &found->second.kept;
}

void LibraryTextCache::KeepPlaylist(int32_t playlistID, PlaylistText text) {
    m_playlists[playlistID] = {std::move(text), true};
}

void LibraryTextCache::ForgetUnused() {
    ForgetUnusedOf(m_tracks);
    ForgetUnusedOf(m_playlists);
}

template <class T> void LibraryTextCache::ForgetUnusedOf(std::unordered_map<int32_t, Entry<T>>& entries) {
    for (auto entry = entries.begin(); entry != entries.end();) {
        const bool used = entry->second.used;
        entry->second.used = false;
        // erase returns the following element, so the loop neither skips nor revisits an entry.
        entry = used ? std::next(entry) : entries.erase(entry);
    }
}

} // namespace itunesapp

/*
 * Holds the library's tracks by ID and its playlists in order, and keeps derived state in step
 * with them. Each track insert or replace stamps a fresh process-wide revision. A location index
 * is built on first lookup and then kept up by every insert, replace and erase. Playlist items
 * carry serials that tell repeats of one track apart. Complete is run after reading: it puts one
 * library playlist first holding every track once, gives playlists unique IDs and drops items of
 * unknown tracks.
 */
#include "platform/itunes/MediaModel.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace itunesapp {
namespace {

// The library file's "Distinguished Kind" numbers and the special kind that each is shown as. Any
// other number (the built-in smart lists, Genius, Voice Memos, ...) is no special kind: its "Smart
// Info" alone makes it read-only.
struct DistinguishedKind {
    int32_t number;
    SpecialKind kind;
};
constexpr DistinguishedKind kDistinguishedKinds[] = {
    {19, SpecialKind::PurchasedMusic}, {22, SpecialKind::PartyShuffle}, {10, SpecialKind::Podcasts},
    {4, SpecialKind::Music},           {2, SpecialKind::Movies},        {3, SpecialKind::TVShows},
    {5, SpecialKind::Audiobooks},
};

// A number no other call in the process gives: the serials of items and the revisions of tracks.
uint64_t NewSerial() {
    // Serials start at 1, so no serial or revision is ever 0, the value the text cache treats as
    // having no revision.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Items are compared by track only, so lists that differ just in serials count as the same.
bool SameItems(const std::vector<PlaylistItem>& a, const std::vector<PlaylistItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PlaylistItem& x, const PlaylistItem& y) { return x.trackID == y.trackID; });
}

} // namespace

SpecialKind PlaylistRecord::GetSpecialKind() const {
    // A folder is reported as Folder whatever its distinguished number.
    if (folder)
        return SpecialKind::Folder;
    if (distinguishedKind == 0)
        return SpecialKind::None;
    for (const DistinguishedKind& known : kDistinguishedKinds) {
        if (known.number == distinguishedKind)
            return known.kind;
    }
    return SpecialKind::None;
}

bool PlaylistRecord::SameValues(const PlaylistRecord& other) const {
    return id == other.id && persistentID == other.persistentID && name == other.name &&
           master == other.master && distinguishedKind == other.distinguishedKind && folder == other.folder &&
           smart == other.smart && visible == other.visible && allItems == other.allItems &&
           SameItems(items, other.items);
}

const PlaylistItem* FindItem(const PlaylistRecord& playlist, int32_t trackID, uint64_t serial) {
    const auto found =
        std::find_if(playlist.items.begin(), playlist.items.end(), [&](const PlaylistItem& item) {
            // A serial of 0 matches the first item of that track, whatever the item's serial.
            return item.trackID == trackID && (serial == 0 || item.serial == serial);
        });
    return found == playlist.items.end() ? nullptr : &*found;
}

MediaModel::MediaModel() : m_random(std::random_device{}()) {}

TrackRecord* MediaModel::TrackToChange(int32_t id) {
    const auto found = m_tracks.find(id);
    return found == m_tracks.end() ? nullptr : &found->second;
}

const TrackRecord* MediaModel::FindTrack(int32_t id) const {
    const auto found = m_tracks.find(id);
    return found == m_tracks.end() ? nullptr : &found->second;
}

const TrackRecord* MediaModel::TrackAt(const std::string& location) {
    // The index is built on the first call only; until then IndexLocation skips every track, so
    // earlier inserts cost nothing extra.
    if (!m_fileTracksIndexed) {
        m_fileTracksIndexed = true;
        m_fileTracks.reserve(m_tracks.size());
        for (const auto& [id, track] : m_tracks)
            IndexLocation(track);
    }
    const auto found = m_fileTracks.find(location);
    return found == m_fileTracks.end() ? nullptr : FindTrack(found->second);
}

PlaylistRecord* MediaModel::FindPlaylist(int32_t id) {
    const auto found = std::find_if(m_playlists.begin(), m_playlists.end(),
                                    [id](const PlaylistRecord& playlist) { return playlist.id == id; });
    return found == m_playlists.end() ? nullptr : &*found;
}

const PlaylistRecord* MediaModel::FindPlaylist(int32_t id) const {
    return const_cast<MediaModel*>(this)->FindPlaylist(id);
}

void MediaModel::ReserveTracks(size_t count) {
    m_tracks.reserve(count);
}

const TrackRecord& MediaModel::InsertTrack(TrackRecord track) {
    const int32_t id = track.id;
    if (TrackRecord* held = TrackToChange(id)) {
        Replace(*held, std::move(track));
        return *held;
    }
    // Only a new track gets its revision here; an ID already held goes through Replace, which
    // gives it one as well.
    track.m_revision = NewSerial();
    const TrackRecord& inserted = m_tracks.emplace(id, std::move(track)).first->second;
    IndexLocation(inserted);
    return inserted;
}

bool MediaModel::ReplaceTrack(int32_t id, TrackRecord fields) {
    TrackRecord* track = TrackToChange(id);
    if (!track)
        return false;
    Replace(*track, std::move(fields));
    return true;
}

void MediaModel::Replace(TrackRecord& track, TrackRecord fields) {
    // The old location is unindexed before the overwrite, since the new fields may carry another
    // location and the old path would otherwise still point at this ID.
    UnindexLocation(track);
    track = std::move(fields);
    // A fresh revision makes any text cached for the old revision miss.
    track.m_revision = NewSerial();
    IndexLocation(track);
}

void MediaModel::IndexLocation(const TrackRecord& track) {
    if (m_fileTracksIndexed && track.kind == TrackKind::File && !track.location.empty())
        m_fileTracks.emplace(track.location, track.id);
}

void MediaModel::UnindexLocation(const TrackRecord& track) {
    const auto indexed = m_fileTracks.find(track.location);
    // Erases only when the entry names this track, so removing a track never drops another track's
    // claim to the same location.
    if (indexed != m_fileTracks.end() && indexed->second == track.id)
        m_fileTracks.erase(indexed);
}

void MediaModel::InsertPlaylist(PlaylistRecord playlist) {
    m_playlists.push_back(std::move(playlist));
}

void MediaModel::Complete(const std::string& mainName) {
    auto master = std::find_if(m_playlists.begin(), m_playlists.end(),
                               [](const PlaylistRecord& playlist) { return playlist.master; });
    // Without a master, a hidden library playlist is made and put first. With one, rotate moves
    // the first master to the front and keeps the others in their order.
    if (master == m_playlists.end()) {
        PlaylistRecord made;
        made.name = mainName;
        made.master = true;
        // The music application hides its library playlist and marks it as holding every item.
        made.visible = false;
        made.allItems = true;
        made.id = NewID();
        made.persistentID = NewPersistentID();
        m_playlists.insert(m_playlists.begin(), std::move(made));
    } else {
        std::rotate(m_playlists.begin(), master, master + 1);
    }
    // Any later playlist flagged as master loses the flag, so exactly one master remains, at the
    // front.
    for (auto other = m_playlists.begin() + 1; other != m_playlists.end(); ++other)
        other->master = false;
    GiveUniqueIDs();
    for (PlaylistRecord& playlist : m_playlists) {
        // Items of tracks the model does not hold are dropped, and every remaining item gets a new
        // serial.
        std::erase_if(playlist.items,
                      [this](const PlaylistItem& item) { return !m_tracks.contains(item.trackID); });
        for (PlaylistItem& item : playlist.items)
            item.serial = NewSerial();
    }
    // The library playlist holds each track once: its own order first, then the tracks it left out.
    std::vector<PlaylistItem>& library = Main().items;
    std::unordered_set<int32_t> listed;
    // The set keeps the first item of each track and drops repeats; for example, items A, B, A
    // become A, B.
    std::erase_if(library,
                  [&listed](const PlaylistItem& item) { return !listed.insert(item.trackID).second; });
    // Tracks the library playlist lacked are appended in the hash map's iteration order.
    for (const auto& [id, track] : m_tracks) {
        if (!listed.contains(id))
            library.push_back({id, NewSerial()});
    }
}

void MediaModel::GiveUniqueIDs() {
    std::unordered_set<int32_t> seen;
    for (PlaylistRecord& playlist : m_playlists) {
        // The first playlist with a given positive ID keeps it; a later duplicate, or a zero or
        // negative ID, gets a new one.
        if (playlist.id <= 0 || !seen.insert(playlist.id).second) {
            playlist.id = NewID();
            seen.insert(playlist.id);
        }
    }
}

void MediaModel::AddTrack(TrackRecord track) {
    const int32_t id = track.id;
    InsertTrack(std::move(track));
    // The track's new item goes to the end of the library playlist; no other playlist is touched.
    AppendItem(Main(), id);
}

void MediaModel::EraseTrack(int32_t id, std::vector<int32_t>& playlists) {
    const auto found = m_tracks.find(id);
    if (found == m_tracks.end())
        return;
    UnindexLocation(found->second);
    m_tracks.erase(found);
    for (PlaylistRecord& playlist : m_playlists) {
        const size_t removed =
            std::erase_if(playlist.items, [id](const PlaylistItem& item) { return item.trackID == id; });
        // Only non-master playlists that lost an item are reported, each at most once per call.
        if (removed > 0 && !playlist.master)
            playlists.push_back(playlist.id);
    }
}

PlaylistRecord& MediaModel::AddPlaylist(PlaylistRecord playlist) {
    return m_playlists.emplace_back(std::move(playlist));
}

void MediaModel::ErasePlaylist(int32_t id) {
    // The library playlist is never erased, even when its ID is given.
    std::erase_if(m_playlists,
                  [id](const PlaylistRecord& playlist) { return playlist.id == id && !playlist.master; });
}

uint64_t MediaModel::AppendItem(PlaylistRecord& playlist, int32_t trackID) {
    const uint64_t serial = NewSerial();
    playlist.items.push_back({trackID, serial});
    return serial;
}

bool MediaModel::RemoveItem(PlaylistRecord& playlist, int32_t trackID, uint64_t serial) {
    const PlaylistItem* item = FindItem(playlist, trackID, serial);
    if (!item)
        return false;
    // FindItem returns a pointer into items, so it is turned back into an index for erase.
    playlist.items.erase(playlist.items.begin() + (item - playlist.items.data()));
    return true;
}

void MediaModel::AdoptSerials(const MediaModel& before) {
    for (PlaylistRecord& playlist : m_playlists) {
        const PlaylistRecord* old = before.FindPlaylist(playlist.id);
        if (!old)
            continue;
        std::unordered_map<int32_t, std::vector<uint64_t>> serials;
        // Old serials are pushed in reverse, so each vector's back is the earliest one left. For
        // example, old items A:s1, B:s2, A:s3 give A→[s3,s1]; new items A, A, B then take s1, s3,
        // s2. Items beyond the old count keep their own serials.
        for (auto item = old->items.rbegin(); item != old->items.rend(); ++item)
            serials[item->trackID].push_back(item->serial);
        for (PlaylistItem& item : playlist.items) {
            std::vector<uint64_t>& left = serials[item.trackID];
            if (left.empty())
                continue;
            item.serial = left.back();
            left.pop_back();
        }
    }
}

int32_t MediaModel::NewID() {
    // IDs are drawn from 1 to the largest int32 until neither a track nor a playlist holds the ID,
    // so they are always positive and distinct across both.
    std::uniform_int_distribution<int32_t> ids(1, std::numeric_limits<int32_t>::max());
    for (;;) {
        const int32_t id = ids(m_random);
        if (!m_tracks.contains(id) && !FindPlaylist(id))
            return id;
    }
}

uint64_t MediaModel::NewPersistentID() {
    for (;;) {
        // Zero is drawn again, so a persistent ID is never 0.
        if (const uint64_t id = m_random(); id != 0)
            return id;
    }
}

} // namespace itunesapp

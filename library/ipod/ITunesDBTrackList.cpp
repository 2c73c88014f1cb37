/*
 * Holds the track records of the list chunk as a vector of places kept in handle order, plus a
 * title table that indexes those places by title key, so that GetTitled looks into one bucket
 * only. Read fills the list through Add, and Write emits the header and then each live track in
 * place order. Add, Remove and SetTitle each keep the places and the table in step. The table
 * stores place indexes and reads each key back through TitleKeys, so any shift of places must be
 * followed by IndexTitles.
 */
#include "library/ipod/ITunesDBTrackList.h"

#include "foundation/ErrorCodes.h"
#include "foundation/TextUnits.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBReadContext.h"

#include <algorithm>

namespace {

constexpr char kTag[] = "mhlt";
constexpr ITunesDBChunkCodes kCodes{kErrorNotTrackList, kErrorNotTrackList, kErrorTrackListNoMemory};

// A title as the track matches compare it, only A to Z folded, hashed (FNV-1a) with the bucket of its
// checksum: titles apart but for the case of A to Z, in one bucket, hash alike.
uint64_t TitleKey(const AString& title, uint32_t checksum) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = 14695981039346656037ull;
    for (const char16_t c : title.GetCString()) {
        hash ^= FoldedToLowerAZ(c);
        hash *= kPrime;
    }
    // The bucket is mixed in last, so equal titles in two buckets get different keys; a checksum
    // of 250 mixes in 50.
    hash ^= checksum % ITunesDBTrackList::kBucketCount;
    return hash * kPrime;
}

uint64_t TitleKey(const ITunesDBTrack& track) {
    return TitleKey(track.GetTitle(), track.GetTitleChecksum());
}

// Read from the file before a track is: it must not reserve for more tracks than the bytes could hold.
uint32_t PlausibleTrackCount(uint32_t count, uint64_t bytesLeft) {
    // Each track takes at least a chunk prefix, so a count of a million with only a few kilobytes
    // left reserves no more places than prefixes fit in those bytes.
    return static_cast<uint32_t>(std::min<uint64_t>(count, bytesLeft / ITunesDBChunkFrame::kPrefixLength));
}

} // namespace

ITunesDBTrackList::ITunesDBTrackList() {
    // A new list gets a 92-byte header; the count at offset 8 is put over it on writing.
    m_frame.Create(kTag, kNewHeaderLength, false);
}

void ITunesDBTrackList::Clear() {
    // All three are reset together so that no index points at a place that is gone.
    m_titles.Clear();
    m_places.clear();
    m_count = 0;
}

ITunesDBTitleTable::KeyOf ITunesDBTrackList::TitleKeys() const {
    // The table keeps only place indexes and asks this for each key. For a live place that is the
    // title key stored when it was placed, so the table must hold live places only.
    return [this](uint32_t place) { return m_places[place].titleKeyOrHandle; };
}

size_t ITunesDBTrackList::PlaceOf(uint64_t handle) const {
    const auto before = [](const Place& place, uint64_t wanted) { return place.Handle() < wanted; };
    // Relies on m_places being sorted by Handle, with empty places included; a handle above all of
    // them gives m_places.size().
    return static_cast<size_t>(std::lower_bound(m_places.begin(), m_places.end(), handle, before) -
                               m_places.begin());
}

size_t ITunesDBTrackList::PlaceOf(const ITunesDBTrack& track) const {
    const size_t place = PlaceOf(track.GetHandle());
    // The handle alone is not enough: a track of another list gives kNoPlace because the pointers
    // differ, and so does a removed track whose empty place keeps its handle.
    return place < m_places.size() && m_places[place].track.get() == &track ? place : kNoPlace;
}

std::vector<ITunesDBTrack*> ITunesDBTrackList::GetTitled(uint32_t checksum, const AString& title) const {
    std::vector<ITunesDBTrack*> tracks;
    // Find may also return places of other titles whose keys collide, so callers compare the
    // titles themselves.
    for (const uint32_t place : m_titles.Find(TitleKey(title, checksum), TitleKeys()))
        tracks.push_back(m_places[place].track.get());
    return tracks;
}

int ITunesDBTrackList::Read(ITunesDBInput& input, uint64_t parentEnd, const ITunesDBReadContext& context) {
    Clear();
    if (const int result = m_frame.ReadHeader(input, parentEnd, kTag, kKnownLength, false, kCodes))
        return result;
    context.OpenRange(AString("Reading Library from iPod Database..."));
    const uint32_t count = m_frame.Get32(kCountOffset);
    const uint32_t expected =
        PlausibleTrackCount(count, parentEnd - std::min(parentEnd, input.GetPosition()));
    m_places.reserve(expected);
    m_titles.Reserve(expected, TitleKeys());
    int result = 0;
    // A track that fails to read ends the loop with its error; the tracks read before it stay in
    // the list.
    for (uint32_t i = 0; i < count && result == 0; ++i) {
        result = context.BeforeRecord(i, count);
        if (result != 0)
            break;
        auto track = std::make_unique<ITunesDBTrack>();
        result = track->Read(input, parentEnd);
        if (result == 0)
            Add(std::move(track));
    }
    // The range is closed on failure too.
    context.CloseRange(AString("Reading Library from iPod Database Done!"));
    return result;
}

uint64_t ITunesDBTrackList::GetTotalLength() const {
    uint64_t total = m_frame.GetOwnLength();
    ForEachTrack([&total](const ITunesDBTrack& track) { total += track.GetTotalLength(); });
    return total;
}

int ITunesDBTrackList::Write(ITunesDBOutput& output) const {
    // The count written is m_count, the number of live tracks, so removals and additions are
    // reflected rather than the count that was read.
    if (const int result = m_frame.WriteHeader(output, 0, {{kCountOffset, static_cast<uint32_t>(m_count)}}))
        return result;
    for (const Place& place : m_places) {
        // The empty places of removed tracks are skipped.
        if (!place.track)
            continue;
        if (const int result = place.track->Write(output))
            return result;
    }
    return 0;
}

void ITunesDBTrackList::ForEachTrack(const std::function<void(ITunesDBTrack&)>& visit) const {
    for (const Place& place : m_places) {
        if (place.track)
            visit(*place.track);
    }
}

ITunesDBTrack* ITunesDBTrackList::FindByHandle(uint64_t handle) const {
    const size_t place = PlaceOf(handle);
    // An empty place with that handle holds a null track, so a removed handle gives nullptr too.
    return place < m_places.size() && m_places[place].Handle() == handle ? m_places[place].track.get()
                                                                         : nullptr;
}

ITunesDBTrack* ITunesDBTrackList::Add(std::unique_ptr<ITunesDBTrack> track) {
    ITunesDBTrack* added = track.get();
    const uint64_t handle = added->GetHandle();
    // The title key is taken now. A title later changed on the track itself leaves this key in
    // place, which is why retitling goes through SetTitle.
    Place place{std::move(track), TitleKey(*added)};
    ++m_count;
    // Tracks come in the order of their handles: the place is almost always the end.
    if (m_places.empty() || m_places.back().Handle() < handle) {
        // Growing ahead of push_back keeps the vector's own growth from taking over.
        MakeRoomForOneMore();
        m_places.push_back(std::move(place));
        // The new place is the last index, so no other index moves and a single insert is enough.
        m_titles.Insert(static_cast<uint32_t>(m_places.size() - 1), TitleKeys());
        return added;
    }
    // One made before the last one added moves the places behind it, so the titles are indexed anew.
    const size_t before = PlaceOf(handle);
    m_places.insert(m_places.begin() + static_cast<ptrdiff_t>(before), std::move(place));
    // Every place from `before` onwards has moved by one, so the whole table is rebuilt in a pass
    // over all places.
    IndexTitles();
    return added;
}

// Grows by half, not double: a list read whole and then added to keeps less room spare.
void ITunesDBTrackList::MakeRoomForOneMore() {
    // From 20,000 full places this reserves room for 30,016; the added 16 gives an empty list room
    // for 16.
    if (m_places.size() == m_places.capacity())
        m_places.reserve(m_places.size() + m_places.size() / 2 + 16);
}

void ITunesDBTrackList::Remove(const ITunesDBTrack* track) {
    const size_t place = PlaceOf(*track);
    if (place == kNoPlace)
        return;
    // The entry is erased while titleKeyOrHandle still holds the title key, because the table
    // finds it by that key. Overwriting the key first would leave a stale entry.
    m_titles.Erase(static_cast<uint32_t>(place), TitleKeys());
    // The handle is kept so that the empty place still sorts correctly for lower_bound.
    m_places[place].titleKeyOrHandle = track->GetHandle();
    m_places[place].track.reset();
    --m_count;
    // Compacts when fewer than half of the places are live: with 10 places and 4 tracks left, 8 <
    // 10.
    if (static_cast<size_t>(m_count) * 2 < m_places.size())
        DropEmptyPlaces();
}

void ITunesDBTrackList::DropEmptyPlaces() {
    // erase_if keeps the order, so the places stay in handle order; their indexes shift, hence the
    // reindex.
    std::erase_if(m_places, [](const Place& place) { return !place.track; });
    IndexTitles();
}

void ITunesDBTrackList::IndexTitles() {
    m_titles.Clear();
    // Only live places are indexed, because empty ones hold a handle, not a key.
    m_titles.Reserve(static_cast<size_t>(m_count), TitleKeys());
    for (size_t place = 0; place < m_places.size(); ++place) {
        if (m_places[place].track)
            m_titles.Insert(static_cast<uint32_t>(place), TitleKeys());
    }
}

void ITunesDBTrackList::SetTitle(ITunesDBTrack& track, const AString& title) {
    const size_t place = PlaceOf(track);
    if (place == kNoPlace)
        return;
    // The entry is erased under the old key before the title changes and inserted under the new
    // key afterwards, so the table never holds a key its place does not.
    m_titles.Erase(static_cast<uint32_t>(place), TitleKeys());
    track.SetTitle(title);
    m_places[place].titleKeyOrHandle = TitleKey(track);
    m_titles.Insert(static_cast<uint32_t>(place), TitleKeys());
}

void ITunesDBTrackList::Renumber() {
    // Ids count live tracks only, so empty places leave no gaps: two tracks with a removed one
    // between them get 1 and 2.
    uint32_t nextId = 1;
    ForEachTrack([&nextId](ITunesDBTrack& track) { track.SetTrackId(nextId++); });
}

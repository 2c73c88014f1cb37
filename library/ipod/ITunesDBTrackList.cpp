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

// A title as the track matches compare it, only A to Z folded, hashed (FNV-1a): titles apart but for
// the case of A to Z hash alike.
uint64_t FoldedTitleHash(const AString& title) {
    uint64_t hash = 14695981039346656037ull;
    for (const char16_t c : title.GetCString()) {
        hash ^= FoldedToLowerAZ(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

ITunesDBTrackList::ITunesDBTrackList() {
    m_frame.Create(kTag, kNewHeaderLength, false);
}

void ITunesDBTrackList::Clear() {
    m_buckets.clear();
    m_tracks.clear();
}

std::vector<ITunesDBTrack*> ITunesDBTrackList::GetTitled(uint32_t checksum, const AString& title) const {
    std::vector<ITunesDBTrack*> tracks;
    const auto titled = m_buckets.find(FoldedTitleHash(title));
    if (titled == m_buckets.end())
        return tracks;
    for (const BucketPlace& place : titled->second) {
        if (place.bucket == checksum % kBucketCount)
            tracks.push_back(place.track);
    }
    return tracks;
}

void ITunesDBTrackList::Place(ITunesDBTrack& track) {
    m_buckets[FoldedTitleHash(track.GetTitle())].push_back({track.GetTitleChecksum() % kBucketCount, &track});
}

bool ITunesDBTrackList::Unplace(const ITunesDBTrack& track) {
    const auto isTrack = [&track](const BucketPlace& place) { return place.track == &track; };
    const auto titled = m_buckets.find(FoldedTitleHash(track.GetTitle()));
    if (titled != m_buckets.end() && std::erase_if(titled->second, isTrack) != 0) {
        if (titled->second.empty())
            m_buckets.erase(titled);
        return true;
    }
    // A title changed after the placing leaves the track under its old title.
    for (auto& [title, places] : m_buckets) {
        if (std::erase_if(places, isTrack) != 0)
            return true;
    }
    return false;
}

int ITunesDBTrackList::Read(ITunesDBInput& input, uint64_t parentEnd, const ITunesDBReadContext& context) {
    Clear();
    if (const int result = m_frame.ReadHeader(input, parentEnd, kTag, kKnownLength, false, kCodes))
        return result;
    context.OpenRange(AString("Reading Library from iPod Database..."));
    const uint32_t count = m_frame.Get32(kCountOffset);
    int result = 0;
    for (uint32_t i = 0; i < count && result == 0; ++i) {
        result = context.BeforeRecord(i, count);
        if (result != 0)
            break;
        auto track = std::make_unique<ITunesDBTrack>();
        result = track->Read(input, parentEnd);
        if (result == 0)
            Add(std::move(track));
    }
    context.CloseRange(AString("Reading Library from iPod Database Done!"));
    return result;
}

uint64_t ITunesDBTrackList::GetTotalLength() const {
    uint64_t total = m_frame.GetOwnLength();
    for (const auto& [handle, track] : m_tracks)
        total += track->GetTotalLength();
    return total;
}

int ITunesDBTrackList::Write(ITunesDBOutput& output) const {
    if (const int result =
            m_frame.WriteHeader(output, 0, {{kCountOffset, static_cast<uint32_t>(m_tracks.size())}}))
        return result;
    for (const auto& [handle, track] : m_tracks) {
        if (const int result = track->Write(output))
            return result;
    }
    return 0;
}

void ITunesDBTrackList::ForEachTrack(const std::function<void(ITunesDBTrack&)>& visit) const {
    for (const auto& [handle, track] : m_tracks)
        visit(*track);
}

ITunesDBTrack* ITunesDBTrackList::FindByHandle(uint64_t handle) const {
    const auto found = m_tracks.find(handle);
    return found != m_tracks.end() ? found->second.get() : nullptr;
}

ITunesDBTrack* ITunesDBTrackList::Add(std::unique_ptr<ITunesDBTrack> track) {
    ITunesDBTrack* added = track.get();
    Place(*added);
    // Tracks come in the order of their handles: the place is almost always the end.
    m_tracks.emplace_hint(m_tracks.end(), added->GetHandle(), std::move(track));
    return added;
}

void ITunesDBTrackList::Remove(const ITunesDBTrack* track) {
    const auto found = m_tracks.find(track->GetHandle());
    if (found == m_tracks.end() || found->second.get() != track)
        return;
    Unplace(*track);
    m_tracks.erase(found);
}

void ITunesDBTrackList::SetTitle(ITunesDBTrack& track, const AString& title) {
    if (!Unplace(track))
        return;
    track.SetTitle(title);
    Place(track);
}

void ITunesDBTrackList::Renumber() {
    uint32_t nextId = 1;
    for (const auto& [handle, track] : m_tracks)
        track->SetTrackId(nextId++);
}

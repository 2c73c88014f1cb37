/*
 * Owns the songs in vectors of unique pointers, one vector per id modulo 100, and mirrors the
 * first song of each id in ITunesSongIdTable for lookup. Add and Take keep both in step. Take
 * moves the song out of its bucket before the table hands the song's id on to the next song of the
 * same id.
 */
#include "library/itunes/ITunesSongIndex.h"

#include "library/itunes/ITunesSong.h"

#include <algorithm>

ITunesSongIndex::ITunesSongIndex() = default;

ITunesSongIndex::~ITunesSongIndex() = default;

ITunesSong* ITunesSongIndex::Add(std::unique_ptr<ITunesSong> song) {
    if (!song)
        return nullptr;
    const uint32_t id = song->GetDatabaseID();
    Bucket& bucket = m_buckets[id % kBucketCount];
    bucket.push_back(std::move(song));
    ++m_count;
    // AddFirst ignores the song when an earlier one of its id is kept, so Find keeps answering the
    // oldest. The returned pointer stays valid as the bucket grows, since only the unique pointers
    // move.
    m_byID.AddFirst(bucket.back().get());
    return bucket.back().get();
}

ITunesSong* ITunesSongIndex::Find(uint32_t databaseID) const {
    return m_byID.Find(databaseID);
}

void ITunesSongIndex::Remove(const ITunesSong* song) {
    Take(song);
}

std::unique_ptr<ITunesSong> ITunesSongIndex::Take(const ITunesSong* song) {
    if (!song)
        return nullptr;
    Bucket& bucket = m_buckets[song->GetDatabaseID() % kBucketCount];
    const auto found =
        std::find_if(bucket.begin(), bucket.end(), [song](const auto& owned) { return owned.get() == song; });
    if (found == bucket.end())
        return nullptr;
    std::unique_ptr<ITunesSong> taken = std::move(*found);
    bucket.erase(found);
    --m_count;
    ForgetID(*taken, bucket);
    return taken;
}

// The next song of the same id in its bucket takes the place of a song that leaves.
void ITunesSongIndex::ForgetID(const ITunesSong& song, const Bucket& bucket) {
    const uint32_t id = song.GetDatabaseID();
    if (m_byID.Find(id) != &song)
        return;
    // All songs of one id share this bucket, so searching it alone finds the earliest one that
    // remains. The departing song is already erased and cannot be found again.
    const auto next = std::find_if(bucket.begin(), bucket.end(),
                                   [id](const auto& other) { return other->GetDatabaseID() == id; });
    m_byID.Replace(&song, next == bucket.end() ? nullptr : next->get());
}

void ITunesSongIndex::Clear() {
    for (Bucket& bucket : m_buckets)
        bucket.clear();
    m_byID.Clear();
    m_count = 0;
}

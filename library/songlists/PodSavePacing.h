#pragma once
// When a long run of copies onto an iPod saves its database. A save rewrites the whole database and
// flushes the volume, so a batch grows with the database: the copies of a batch are at least
// kDatabaseShare times the database's bytes, which keeps the rewriting a small share of the copying.
// Each flush stops the copies until the disk has caught up, so a batch is never under kMinBatchBytes.
// A batch still ends after kMaxSongs songs (files taken in without a copy weigh nothing) and always
// kMaxTime after its first copy: a killed run leaves at most one batch, and a few seconds, of
// copies that no track names.

#include <chrono>
#include <cstdint>

class PodSavePacing {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxSongs = 5000;
    static constexpr uint64_t kMinBatchBytes = 512ULL * 1024 * 1024;
    static constexpr uint64_t kDatabaseShare = 32;
    static constexpr std::chrono::seconds kMaxTime{5};

    // Counts one copy of `bytes`; true when the batch it ends is due for a save, which starts the next.
    bool CopyEndsBatch(uint64_t bytes, uint64_t databaseBytes, Clock::time_point now);
    // The database was saved for another reason: the batch starts anew.
    void Restart();

    int SongsInBatch() const { return m_songs; }

private:
    int m_songs = 0;
    uint64_t m_bytes = 0;
    Clock::time_point m_start;
};

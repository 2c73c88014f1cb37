#pragma once
// When a long run of copies onto an iPod saves its database. A save rewrites the whole database and
// flushes the volume, so a batch grows with the database: the copies of a batch are at least
// kDatabaseShare times the database's bytes (and never under kMinBatchBytes, which pays for the flush).
// A batch still ends after kMaxSongs copies (the room kept for the database's growth counts on it) and
// kMaxTime after its first copy, so that a killed run leaves few copies that no track names.

#include <chrono>
#include <cstdint>

class PodSavePacing {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxSongs = 1000;
    static constexpr uint64_t kMinBatchBytes = 64ULL * 1024 * 1024;
    static constexpr uint64_t kDatabaseShare = 8;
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

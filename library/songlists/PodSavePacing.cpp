/*
 * Counts copies into a batch and reports when songs, bytes or time end it, then restarts the
 * count.
 */
#include "library/songlists/PodSavePacing.h"

#include <algorithm>

bool PodSavePacing::CopyEndsBatch(uint64_t bytes, uint64_t databaseBytes, Clock::time_point now) {
    // Only a batch's first copy sets its start time.
    if (m_songs++ == 0)
        m_start = now;
    m_bytes += bytes;
    const uint64_t batchBytes = std::max(kMinBatchBytes, kDatabaseShare * databaseBytes);
    if (m_songs < kMaxSongs && m_bytes < batchBytes && now - m_start < kMaxTime)
        return false;
    Restart();
    return true;
}

void PodSavePacing::Restart() {
    m_songs = 0;
    m_bytes = 0;
}

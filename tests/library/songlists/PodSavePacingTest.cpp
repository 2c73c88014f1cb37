// The copies after which a long run onto an iPod saves its database.

#include "library/songlists/PodSavePacing.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
using std::chrono::milliseconds;

struct PacingCase {
    const char* name;
    uint64_t songBytes;
    uint64_t databaseBytes;
    milliseconds betweenCopies;
    int copiesPerBatch;
};

// The copy that ends the first batch, counted from 1; 0 when none of `limit` copies does.
int FirstBatchEnd(PodSavePacing& pacing, const PacingCase& c, PodSavePacing::Clock::time_point start,
                  int limit) {
    for (int copy = 1; copy <= limit; ++copy) {
        if (pacing.CopyEndsBatch(c.songBytes, c.databaseBytes, start + copy * c.betweenCopies))
            return copy;
    }
    return 0;
}

} // namespace

TEST(PodSavePacing, ABatchEndsAtTheFirstOfItsBoundsAndTheNextStartsAfresh) {
    const PacingCase cases[] = {
        // Small database: the floor of bytes decides.
        {"quarter MiB songs, empty iPod", kMiB / 4, 8 * 1024, milliseconds(1), 2048},
        {"1 MiB songs, empty iPod", kMiB, 8 * 1024, milliseconds(1), 512},
        // A large database: copies worth 32 of it.
        {"1 MiB songs, 30 MB database", kMiB, 30 * kMiB, milliseconds(1), 960},
        // Small songs: the cap on songs, which the room kept for the database counts on.
        {"small songs, 30 MB database", 16 * 1024, 30 * kMiB, milliseconds(0), PodSavePacing::kMaxSongs},
        {"files adopted without a copy", 0, 8 * 1024, milliseconds(0), PodSavePacing::kMaxSongs},
        // A slow disk: the time since the batch's first copy.
        {"slow copies", kMiB, 30 * kMiB, milliseconds(1000), 6},
        {"one copy longer than the time", kMiB, 8 * 1024, milliseconds(10000), 2},
    };
    for (const PacingCase& c : cases) {
        PodSavePacing pacing;
        const auto start = PodSavePacing::Clock::now();
        EXPECT_EQ(FirstBatchEnd(pacing, c, start, 2 * PodSavePacing::kMaxSongs), c.copiesPerBatch) << c.name;
        EXPECT_EQ(pacing.SongsInBatch(), 0) << c.name;
        // The next batch counts from its own first copy, however late it comes.
        const auto later = start + std::chrono::hours(1);
        EXPECT_EQ(FirstBatchEnd(pacing, c, later, 2 * PodSavePacing::kMaxSongs), c.copiesPerBatch) << c.name;
    }
}

TEST(PodSavePacing, ASaveForAnotherReasonStartsTheBatchAnew) {
    PodSavePacing pacing;
    const auto start = PodSavePacing::Clock::now();
    EXPECT_FALSE(pacing.CopyEndsBatch(500 * kMiB, 0, start));
    pacing.Restart();
    EXPECT_FALSE(pacing.CopyEndsBatch(500 * kMiB, 0, start + std::chrono::seconds(4)));
    EXPECT_EQ(pacing.SongsInBatch(), 1);
    EXPECT_TRUE(pacing.CopyEndsBatch(12 * kMiB, 0, start + std::chrono::seconds(4)));
}

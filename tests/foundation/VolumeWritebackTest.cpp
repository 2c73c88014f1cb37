// The writeback of a run's copies runs beside the run: the run never waits for it, and its end waits
// only for a flush already under way, on a volume that flushes and on one that cannot.

#include "foundation/VolumeWriteback.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(VolumeWriteback, ManyFlushesAskedAndTheEndComesWhetherTheVolumeFlushesOrNot) {
    TempDir dir;
    for (const AString& volume : {dir.Text(""), AString("/no/such/volume")}) {
        VolumeWriteback writeback(volume);
        writeback.Copied(VolumeWriteback::kBytesPerFlush - 1);
        for (int copy = 0; copy < 50; ++copy)
            writeback.Copied(VolumeWriteback::kBytesPerFlush / 3);
    }
}

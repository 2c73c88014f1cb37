#pragma once
// The fake iPod of LibraryPodFixture on a small volume of the test's own (a tmpfs in its mount
// namespace), prepared by libgpod as a video iPod: a volume the test can fill up or make read-only.
// The test is skipped where no tmpfs can be mounted or libgpod is not built in.

#include "support/MountedTmpfs.h"
#include "sync/LibraryPodFixture.h"

#include <memory>

class SmallPodFixture : public LibraryPodFixture {
protected:
    // A subclass goes on only when IsSkipped() is false.
    void SetUp() override;
    // The volume is made writable again, so the fixture can clear what the test left.
    void TearDown() override;

    std::unique_ptr<MountedTmpfs> volume;
};

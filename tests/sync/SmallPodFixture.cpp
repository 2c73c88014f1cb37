/*
 * Runs the base fixture's setup first, then mounts a kVolumeSize tmpfs at its iPod root and has
 * libgpod prepare it as the model kVideoModel names; teardown restores writing before the base
 * teardown runs.
 */
#include "sync/SmallPodFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kVideoModel = "MA147";
constexpr const char* kVolumeSize = "4m";

} // namespace

void SmallPodFixture::SetUp() {
    LibraryPodFixture::SetUp();
    volume = std::make_unique<MountedTmpfs>(PodRoot(), kVolumeSize);
    if (!volume->IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    if (!PreparePodWithGpod(kVideoModel))
        GTEST_SKIP() << "libgpod is not built in";
}

void SmallPodFixture::TearDown() {
    if (volume && volume->IsMounted())
        volume->RemountWritable();
    LibraryPodFixture::TearDown();
}

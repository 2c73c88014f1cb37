/*
 * Saves the given sync set to its file, then loads that file into a new set that shares the
 * caller's progress and presenter.
 */
#include "sync/ReadBackSet.h"

#include <gtest/gtest.h>

std::unique_ptr<SyncSet> ReadBackSet(SyncSet& set, const AString& file, AProgress* progress,
                                     SyncActionPresenter* presenter) {
    EXPECT_EQ(set.Save(file), 0);
    auto readBack = std::make_unique<SyncSet>(progress);
    readBack->SetPresenter(presenter);
    EXPECT_EQ(readBack->Load(file), 0);
    // Failed saves or loads only mark the test as failed; a file that does not read back as
    // exactly one sync returns null instead.
    if (readBack->GetSyncCount() != 1)
        return nullptr;
    return readBack;
}

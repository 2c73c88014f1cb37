#pragma once
// A sync set as the window keeps it between runs: saved to its file, then read back into a new one.

#include "sync/SyncSet.h"

#include <memory>

class AProgress;
class SyncActionPresenter;

// `set` saved to `file` and read back from it; null when it did not come back as one sync.
std::unique_ptr<SyncSet> ReadBackSet(SyncSet& set, const AString& file, AProgress* progress,
                                     SyncActionPresenter* presenter);

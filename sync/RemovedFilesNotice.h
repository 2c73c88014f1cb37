#pragma once
// Tells the log, once a run for each side, where the files the run removes from that side are kept:
// the user finds them there, and knows they no longer take the side's room when they lie elsewhere.

#include "foundation/AString.h"

#include <vector>

class ADir;
class AProgress;

class RemovedFilesNotice {
public:
    void Reset() { m_told.clear(); }
    // After a file of `list` was removed through `path`.
    void Tell(ADir& list, const AString& path, AProgress& progress);

private:
    std::vector<const ADir*> m_told;
};

#pragma once
// The sides of a sync run found on a read-only volume. The first write meant for such a side tells the
// user once; the run then writes nothing more there, and leaves each such action untried rather than
// failing it again and again with the file system's own codes.

#include "foundation/AString.h"

#include <vector>

class ADir;
class AProgress;

class ReadOnlySides {
public:
    // Forgets the sides found: a new run asks the volumes again.
    void Reset() { m_refused.clear(); }
    // Whether the run may write into the list; a list whose volume is mounted read-only is refused, and
    // told through `progress` the first time.
    bool MayWrite(ADir& list, AProgress& progress);
    bool AnyRefused() const { return !m_refused.empty(); }

private:
    std::vector<AString> m_refused;
};

/*
 * Answers, for each write a run tries, whether the list's side may be written. A root on a
 * read-only volume is refused and remembered, so the user is told once for that root.
 */
#include "sync/ReadOnlySides.h"

#include "foundation/AProgress.h"
#include "foundation/FileOps.h"
#include "library/songlists/ADir.h"

#include <algorithm>

bool ReadOnlySides::MayWrite(ADir& list, AProgress& progress) {
    const AString& root = list.GetRootPath();
    if (std::find(m_refused.begin(), m_refused.end(), root) != m_refused.end())
        return false;
    if (!IsOnReadOnlyVolume(root))
        return true;
    // The root is recorded before the message. Each later call for this root then returns false at
    // the first check, without asking the volume or telling the user again.
    m_refused.push_back(root);
    AString description;
    list.GetDescription(description, 0);
    progress.Message(AString("The volume of ") + description + " (" + root +
                         ") is read-only: nothing can be written to it. The actions that would change it "
                         "were not tried.",
                     true, AString("Read-only volume"));
    return false;
}

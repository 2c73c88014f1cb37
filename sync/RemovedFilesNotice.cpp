#include "sync/RemovedFilesNotice.h"

#include "foundation/AProgress.h"
#include "foundation/FileOps.h"
#include "library/songlists/ADir.h"

#include <algorithm>

// Another computer keeps what it removes by its own rule; a list that deletes keeps nothing.
void RemovedFilesNotice::Tell(ADir& list, const AString& path, AProgress& progress) {
    if (!list.GetKeepRemovedFiles() || list.GetType() == ADir::kTypeTunesRemote || IsRemotePath(path) ||
        std::find(m_told.begin(), m_told.end(), &list) != m_told.end())
        return;
    m_told.push_back(&list);
    const AString place = list.RemovedFilesPlace();
    if (place.IsEmpty())
        return;
    AString description;
    list.GetDescription(description, 0);
    progress.Log(AString("Files removed from ") + description + " are kept in " + place + "\r\n");
}

/*
 * Keeps, for one session, the paths of copied files not yet added, as a set of UTF-16 strings so a
 * path is held once. Add also keeps the library, which DiscardWaiting asks whether a track names a
 * file.
 */
#include "server/requests/PlacedFiles.h"

#include "library/songlists/ADirTunes.h"
#include "server/requests/ServedLibrary.h"

void PlacedFiles::Add(const AString& path, std::shared_ptr<const ServedLibrary> library) {
    m_paths.insert(path.GetCString());
    // Null until the first Add; with no paths, DiscardWaiting's loop never reads it.
    m_library = std::move(library);
}

bool PlacedFiles::Forget(const AString& path) {
    return m_paths.erase(path.GetCString()) > 0;
}

void PlacedFiles::DiscardWaiting(ADirTunes& list) {
    for (const std::u16string& waiting : m_paths) {
        const AString path(waiting);
        if (!m_library->IsTrackFile(path))
            list.DiscardPlacedFile(path);
    }
    m_paths.clear();
}

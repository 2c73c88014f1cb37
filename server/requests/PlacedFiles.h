#pragma once
// The files "AddITunesReadyFile" copied into the music folder for one session that no add of the
// session took yet. A session that ends before it adds them leaves them named by no track: they go.

#include "foundation/AString.h"

#include <memory>
#include <set>
#include <string>

class ADirTunes;
class ServedLibrary;

class PlacedFiles {
public:
    void Add(const AString& path, std::shared_ptr<const ServedLibrary> library);
    // Whether the file was placed for the session; it is no longer counted as waiting.
    bool Forget(const AString& path);
    // Removes the files still waiting, except one that a track names by now (another client added it).
    void DiscardWaiting(ADirTunes& list);

private:
    std::set<std::u16string> m_paths;
    std::shared_ptr<const ServedLibrary> m_library;
};

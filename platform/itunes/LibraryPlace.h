#pragma once
// Which library file a start opens: the one the user chose in place of a missing one while it is
// there, else the music folder's. A chosen library that is gone gives way to a library in the music
// folder, never to a new empty one at its own place: a new library only ever starts in the music folder.

#include <string>

namespace itunesapp {

class ChosenLibrary;

struct LibraryPlace {
    std::string file;            // empty when there is no music folder and nothing was chosen
    std::string musicFolderFile; // the music folder's library file, where a new library starts
    bool chosen = false;         // `file` is the user's choice
    std::string notice;          // set when the chosen library is gone and the music folder's is used
    std::string missingChoice;   // with `notice`: the chosen library that is gone

    // `configured` empty: "iTunes/iTunes Music Library.xml" in the user's music folder.
    static LibraryPlace Of(const std::string& configured, const ChosenLibrary& choice);
};

} // namespace itunesapp

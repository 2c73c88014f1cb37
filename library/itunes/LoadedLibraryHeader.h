#pragma once
// Values at the head of the library file, as the application read them with the rest of the library,
// so that nobody reads the file a second time for them.

#include "foundation/AString.h"
#include "platform/itunes/ITunesTypes.h"

class LoadedLibraryHeader {
public:
    // Ok with the value (empty when the file names none), or why the application could not be reached:
    // Failed when the user has no music folder to keep a library in.
    static itunesapp::Status PersistentID(AString& id);
    // The "file://" URL of the music folder.
    static itunesapp::Status MusicFolderUrl(AString& url);
};

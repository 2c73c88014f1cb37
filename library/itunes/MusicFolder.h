#pragma once
// Where the library keeps its music: the folder its "Music Folder" names, as the application read it
// with the rest of the library, else "iTunes/iTunes Music" in the user's music folder.

#include "foundation/AString.h"

// Empty when the user has no music folder.
AString ReadMusicFolder();
// The folder of a "file://" URL (a "localhost" host dropped), its escapes decoded, ending in '/';
// empty for any other URL.
AString FolderOfUrl(const AString& url);
// Runs of "%XX" escapes are bytes of UTF-8 text; a "%" without two hex digits stays as it is.
AString DecodeUrlEscapes(const AString& text);

#pragma once
// Where the songs removed from an iPod go.

#include "foundation/AString.h"

// The folder that holds the library's music folder, below which its "Removed Files" lies; empty when
// the user has no music folder.
AString LibraryRemovedFilesBase();

// The name of the computer's folder for an iPod's removed songs: the iPod's name made one safe name,
// else its volume's, else "iPod"; never a name the library's folder keeps for its own entries.
AString PodRemovedFilesName(const AString& podName, const AString& drive);

// The folder the user chose, when the folder that would hold it exists. Else a folder named after the
// iPod beside the library's "Removed Files": what a run removes from an iPod never keeps the room its
// copies need there. The iPod's drive only when the user has no music folder.
AString PodRemovedFilesFolder(const AString& chosen, const AString& drive, const AString& podName);

// The iPod's drive was stored as the folder when the user chose none: it still means none chosen.
AString PodChosenRemovedFilesFolder(const AString& stored, const AString& drive);

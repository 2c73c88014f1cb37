#pragma once
// The picture that a song's folder holds for its album, which the stand-in takes as the track's
// artwork held apart from the song file (as the music application keeps artwork of its own): the
// first of "cover", "folder", "front" and "album", each ".jpg" before ".png", letter case not counted.
// When one name is there in several spellings (a file system that counts case), the first in byte
// order ("Cover.jpg" before "cover.jpg"). Only a regular file with content counts.

#include <string>

namespace itunesapp {

// Empty when the folder holds none.
std::string FolderPictureOf(const std::string& songFile);

} // namespace itunesapp

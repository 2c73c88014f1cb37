#pragma once
// Song files tagged by mutagen, a tag writer of its own, as a user's tagging program leaves them.

#include <string>

struct TestSongTags;

// Gives the file an ID3v2.4 tag of the title, artist, album, genre and track that mutagen writes, in
// place of any tag it had; false when mutagen could not.
bool TagWithMutagen(const std::string& path, const TestSongTags& tags);

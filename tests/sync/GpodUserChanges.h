#pragma once
// What a user does to an iPod with libgpod, an independent writer of the format: adds a song (its file
// into a music folder, its track into the database and the main playlist), puts a new file in place of
// a song's, takes a song off (out of every playlist and the database, its file deleted). Each writes
// the database as libgpod does. False when libgpod is not built in, or finds no track of that title.

#include <cstdint>
#include <string>
#include <vector>

struct GpodSong {
    std::string title;
    std::string artist;
    std::string album;
    std::string genre;
    int trackNumber = 0;
};

// The file goes to "iPod_Control/Music/<folder>/<name>".
bool AddSongWithGpod(const std::string& mountPoint, const GpodSong& song, const std::string& folder,
                     const std::string& name, const std::vector<uint8_t>& bytes, int64_t unixTime);
bool ChangeSongWithGpod(const std::string& mountPoint, const std::string& title,
                        const std::vector<uint8_t>& bytes, int64_t unixTime);
bool RemoveTrackWithGpod(const std::string& mountPoint, const std::string& title);

#pragma once
// Song files and iPod tracks for the sync benchmarks, made from the generated library's tracks: an
// ID3v2.3 tag with the track's names before MPEG frames of silence, and the iPod's record of the same
// song in one of its music folders.

#include "foundation/FileOps.h"
#include "library/ipod/PodSongInfo.h"
#include "platform/itunes/MediaModel.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace benchsongs {

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417-byte frames.
inline constexpr uint8_t kFrameHeader[] = {0xFF, 0xFB, 0x90, 0x44};
inline constexpr size_t kFrameBytes = 417;

inline void AppendTextFrame(std::string& tag, const char* id, const std::string& text) {
    const uint32_t size = static_cast<uint32_t>(text.size() + 1);
    tag += id;
    for (const int shift : {24, 16, 8, 0})
        tag += static_cast<char>(size >> shift);
    tag += std::string(2, '\0');
    tag += '\0'; // Latin-1
    tag += text;
}

// The tag and as many whole frames as fit in `songBytes`.
inline std::string SongFileBytes(const itunesapp::TrackRecord& track, size_t songBytes) {
    std::string frames;
    AppendTextFrame(frames, "TIT2", track.name);
    AppendTextFrame(frames, "TPE1", track.artist);
    AppendTextFrame(frames, "TALB", track.album);
    AppendTextFrame(frames, "TCON", track.genre);
    std::string bytes = "ID3";
    bytes += '\3';
    bytes += '\0';
    bytes += '\0';
    for (const int shift : {21, 14, 7, 0})
        bytes += static_cast<char>((frames.size() >> shift) & 0x7F);
    bytes += frames;
    while (bytes.size() + kFrameBytes <= songBytes) {
        bytes.append(reinterpret_cast<const char*>(kFrameHeader), sizeof kFrameHeader);
        bytes.append(kFrameBytes - sizeof kFrameHeader, '\0');
    }
    return bytes;
}

// The iPod's track of song `number`, its file below the iPod's root at `song.path`.
inline PodSongInfo PodSongOf(const itunesapp::TrackRecord& track, int number) {
    PodSongInfo song;
    song.title = song.displayName = AString(track.name.c_str());
    song.artist = AString(track.artist.c_str());
    song.album = AString(track.album.c_str());
    song.genre = AString(track.genre.c_str());
    song.trackNumber = track.trackNumber;
    song.year = track.year;
    song.bitRate = track.bitRate;
    song.duration = track.totalTimeMs / 1000;
    song.fileSize = static_cast<uint32_t>(track.size);
    song.modTime = UnixToMacTime(track.modified);
    song.extension = "mp3";
    song.path = AString(
        ("iPod_Control/Music/F" + std::to_string(10 + number % 40) + "/T" + std::to_string(number) + ".mp3")
            .c_str());
    return song;
}

} // namespace benchsongs

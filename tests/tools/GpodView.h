#pragma once
// An iPod as libgpod, an independent reader and writer of the format, makes it and reads it.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>

// Each title with the file libgpod finds for it on the iPod (empty when it finds none), the time it
// reads as the track's "date added", its length and bit rate, and the playlists by name with their sizes.
typedef struct _Itdb_iTunesDB Itdb_iTunesDB;

struct GpodView {
    std::map<std::string, std::string> files;
    std::map<std::string, time_t> added;
    std::map<std::string, int> lengthsMs;
    std::map<std::string, int> bitRates; // kbit/s
    std::map<std::string, int> playLists;
};

GpodView ReadWithGpod(const std::string& mountPoint);

// Prepares the folder as libgpod sets up a new iPod of that model ("MA147"): its music folders, its
// SysInfo and an empty database under `name`; no "iTunesPrefs". False when libgpod fails.
bool MakePodWithGpod(const std::string& mountPoint, const std::string& modelNumber, const std::string& name);
// The same for a model whose database libgpod signs ("MB029"): SysInfo first gets the FirewireGuid that
// the hash is made from.
bool MakeSignedPodWithGpod(const std::string& mountPoint, const std::string& modelNumber, const std::string& name);
// Adds a track of that title whose file lies at `location` (":iPod_Control:Music:F00:ABCD.mp3") and
// writes the database as libgpod does for the iPod's model (signed where the model wants it).
bool AddTrackWithGpod(const std::string& mountPoint, const std::string& title, const std::string& location);
// Reads the database with libgpod, lets `change` work on it (false: nothing to write) and writes it back
// as libgpod does for the iPod's model; true when it was written.
bool ChangeWithGpod(const std::string& mountPoint, const std::function<bool(Itdb_iTunesDB*)>& change);

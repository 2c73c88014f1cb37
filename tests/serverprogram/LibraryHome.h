#pragma once
// A user's music library as another program keeps it: the library file below "<home>/Music/iTunes",
// written, changed and read by Python's property-list code (library_file.py), over song files made by
// real tools in its music folder. Both programs of a test get one.

#include <map>
#include <set>
#include <string>
#include <vector>

// One song of a library: a fixture file made by a real tool, filed in the music folder under `file`,
// with the names the library file gives it.
struct HelperSong {
    std::string fixture; // below tests/fixtures
    std::string file;    // below the music folder
    std::string name;
    std::string artist;
    std::string album;
    std::string genre;
    int track = 0;
};

class LibraryHome {
public:
    explicit LibraryHome(std::string home) : m_home(std::move(home)) {}

    // Copies the songs' files into the music folder and writes the library file naming them.
    void LayOut(const std::vector<HelperSong>& songs) const;
    // The user adds songs in the music application while no program of ours has the library open.
    void Add(const std::vector<HelperSong>& songs) const;
    // ... songs whose files lie in the music folder already (their fixtures are not used).
    void AddInPlace(const std::vector<HelperSong>& songs) const;
    // The user rewrote the file of a song: the library takes its new size and date.
    void Touch(const std::string& file) const;
    // The library file becomes another library's with the same songs: a new "Library Persistent ID".
    void Renew() const;

    std::string LibraryFile() const { return ITunesFolder() + "/iTunes Music Library.xml"; }
    std::string MusicFolder() const { return ITunesFolder() + "/iTunes Music"; }
    std::string FileOf(const HelperSong& song) const { return MusicFolder() + "/" + song.file; }
    std::string RemovedFiles() const { return ITunesFolder() + "/Removed Files"; }

    // The user deletes the song of `file` in the music application, with its file, while no program of
    // ours has the library open.
    void Remove(const std::string& file) const;
    // The file of every track of the library file.
    std::set<std::string> LibraryFiles() const;
    // The name of every track of the library file.
    std::multiset<std::string> Titles() const;
    // Name -> file of every track of the library file.
    std::map<std::string, std::string> Songs() const;
    // The name of every playlist of the library file, the library's own among them.
    std::set<std::string> PlayLists() const;
    // Every file below "iTunes": songs, the library file, Removed Files.
    std::set<std::string> FilesBelowITunes() const;

private:
    std::string PlacedSongs(const std::vector<HelperSong>& songs) const;
    std::string SongArguments(const std::vector<HelperSong>& songs) const;
    // What the script prints for the library file, line by line.
    std::vector<std::string> ScriptLines(const std::string& command) const;
    std::string ITunesFolder() const { return m_home + "/Music/iTunes"; }

    std::string m_home;
};

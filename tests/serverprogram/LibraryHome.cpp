/*
 * Drives the Python script library_file.py, found under ORVANTIS_SERVERPROGRAM_TESTS, by building
 * shell command lines whose arguments are each single-quoted. Changes go through RunScript, which
 * runs the command with std::system and throws when its status is not zero. Reads go through
 * ScriptLines, which collects the script's output through popen, one entry per line. Each song
 * reaches the script as one argument of the form "file|name|artist|album|genre|track". PlacedSongs
 * first copies each song's fixture file into place.
 */
#include "LibraryHome.h"

#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// Wraps the text in single quotes and turns each quote inside it into '\'' (close, escaped quote,
// reopen), so the shell passes it as one word: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string LibraryScript() {
    return "python3 " + Quoted(std::string(ORVANTIS_SERVERPROGRAM_TESTS) + "/library_file.py");
}

// A status of -1 (the shell could not be started) is not zero either, so it throws too; the
// message carries the whole command.
void RunScript(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("the library file could not be changed: " + command);
}

} // namespace

void LibraryHome::LayOut(const std::vector<HelperSong>& songs) const {
    // The folder must exist before PlacedSongs copies files into it.
    std::filesystem::create_directories(MusicFolder());
    RunScript(LibraryScript() + " write " + Quoted(LibraryFile()) + " " + Quoted(MusicFolder()) +
              PlacedSongs(songs));
}

void LibraryHome::Add(const std::vector<HelperSong>& songs) const {
    RunScript(LibraryScript() + " add " + Quoted(LibraryFile()) + PlacedSongs(songs));
}

// Unlike Add, no fixture is copied: FileOf(song) must already hold the song.
void LibraryHome::AddInPlace(const std::vector<HelperSong>& songs) const {
    RunScript(LibraryScript() + " add " + Quoted(LibraryFile()) + SongArguments(songs));
}

void LibraryHome::Touch(const std::string& file) const {
    RunScript(LibraryScript() + " touch " + Quoted(LibraryFile()) + " " + Quoted(file));
}

void LibraryHome::Renew() const {
    RunScript(LibraryScript() + " renew " + Quoted(LibraryFile()));
}

// Copies each song's file into the music folder: the songs as the script's arguments.
std::string LibraryHome::PlacedSongs(const std::vector<HelperSong>& songs) const {
    // copy_file with default options fails with filesystem_error if the target exists, so a song
    // already placed cannot be placed again.
    for (const HelperSong& song : songs) {
        const std::string file = FileOf(song);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::filesystem::copy_file(FixturePath(song.fixture), file);
    }
    return SongArguments(songs);
}

// Track 5 of the sample song gives " '<music>/Ärtist/.../05 Ünsynchronised ÿ
// title.mp3|Ünsynchronised ÿ title|Ärtist|Album ÿÿ|Pop|5'", with a leading space before each
// argument.
std::string LibraryHome::SongArguments(const std::vector<HelperSong>& songs) const {
    std::string arguments;
    for (const HelperSong& song : songs)
        arguments += " " + Quoted(FileOf(song) + "|" + song.name + "|" + song.artist + "|" + song.album + "|" +
                                  song.genre + "|" + std::to_string(song.track));
    return arguments;
}

void LibraryHome::Remove(const std::string& file) const {
    RunScript(LibraryScript() + " remove " + Quoted(LibraryFile()) + " " + Quoted(file));
}

std::set<std::string> LibraryHome::LibraryFiles() const {
    const std::vector<std::string> files = ScriptLines("read");
    return std::set<std::string>(files.begin(), files.end());
}

std::multiset<std::string> LibraryHome::Titles() const {
    const std::vector<std::string> titles = ScriptLines("titles");
    // A multiset, so that two tracks of one name are both counted.
    return std::multiset<std::string>(titles.begin(), titles.end());
}

std::map<std::string, std::string> LibraryHome::Songs() const {
    std::map<std::string, std::string> songs;
    for (const std::string& line : ScriptLines("songs")) {
        // Lines without a tab are skipped. Later lines of the same name overwrite earlier ones.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            songs[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return songs;
}

std::set<std::string> LibraryHome::PlayLists() const {
    const std::vector<std::string> names = ScriptLines("playlists");
    return std::set<std::string>(names.begin(), names.end());
}

std::vector<std::string> LibraryHome::ScriptLines(const std::string& command) const {
    const std::string line = LibraryScript() + " " + command + " " + Quoted(LibraryFile());
    std::vector<std::string> lines;
    FILE* reader = popen(line.c_str(), "r");
    // If popen fails, every read returns an empty collection rather than throwing.
    if (!reader)
        return lines;
    char text[4096];
    while (fgets(text, sizeof text, reader)) {
        std::string read(text);
        // Only the newline is stripped, so the entries keep any other trailing characters.
        if (!read.empty() && read.back() == '\n')
            read.pop_back();
        lines.push_back(read);
    }
    pclose(reader);
    return lines;
}

std::set<std::string> LibraryHome::FilesBelowITunes() const {
    std::set<std::string> files;
    // Throws filesystem_error if the iTunes folder does not exist.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ITunesFolder())) {
        if (!entry.is_directory())
            files.insert(entry.path().string());
    }
    return files;
}

/*
 * Tags a test song file by running the system Python on an inline mutagen script. The tag values
 * go in as command-line arguments, and the child is spawned with posix_spawn and waited for. Only
 * a normal exit with status zero counts as success.
 */
#include "sync/MutagenTagging.h"

#include "library/songlists/TestSongFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Debian's interpreter, where the system's mutagen package lies (another python3 may come first on PATH).
constexpr const char* kPython = "/usr/bin/python3";

constexpr const char* kTagScript = R"(
import sys
from mutagen.id3 import ID3, TALB, TCON, TIT2, TPE1, TRCK
path, title, artist, album, genre, track = sys.argv[1:7]
tags = ID3()
for frame in (TIT2(encoding=3, text=title), TPE1(encoding=3, text=artist), TALB(encoding=3, text=album),
              TCON(encoding=3, text=genre)):
    tags.add(frame)
if track:
    tags.add(TRCK(encoding=3, text=track))
tags.save(path, v2_version=4)
)";

} // namespace

bool TagWithMutagen(const std::string& path, const TestSongTags& tags) {
    // With "-c", sys.argv[0] is "-c", so the script's sys.argv[1:7] takes these six values in
    // exactly this order; an empty track leaves out the TRCK frame.
    std::vector<std::string> words = {kPython, "-c", kTagScript, path, tags.title, tags.artist,
                                      tags.album, tags.genre, tags.track};
    // posix_spawn needs a null-terminated array of mutable char pointers; these point into
    // `words`, which must stay alive and unchanged until the spawn call returns.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, kPython, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal fails WIFEXITED, and an uncaught Python exception such as a
    // missing mutagen module exits with status 1; both return false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

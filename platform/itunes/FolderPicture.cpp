/*
 * Scans the song's folder once for its album picture. Each entry's name is matched, ignoring
 * letter case, against a ranked list, and the lowest rank wins, with ties going to the name first
 * in byte order. A name is checked with stat only when it would beat the current best, and it is
 * taken only when stat shows a regular file with content.
 */
#include "platform/itunes/FolderPicture.h"

#include "platform/files/NativeFiles.h"
#include "platform/itunes/PathLevels.h"

#include <array>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace itunesapp {
namespace {

// In the order in which they are taken.
constexpr std::array<std::string_view, 8> kPictureNames = {"cover.jpg", "cover.png", "folder.jpg", "folder.png",
                                                           "front.jpg", "front.png", "album.jpg",  "album.png"};

// Lets the unique_ptr close the directory on every return.
struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// Folds only ASCII capitals, so "COVER.JPG" matches "cover.jpg"; the second argument must already
// be lower case.
bool SameIgnoringCase(std::string_view name, std::string_view lowerCase) {
    if (name.size() != lowerCase.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerCase[i])
            return false;
    }
    return true;
}

// The rank is the index in kPictureNames: 0 for "cover.jpg" up to 7 for "album.png".
std::optional<size_t> RankOf(std::string_view name) {
    for (size_t rank = 0; rank < kPictureNames.size(); ++rank) {
        if (SameIgnoringCase(name, kPictureNames[rank]))
            return rank;
    }
    return std::nullopt;
}

bool IsPicture(const std::string& path) {
    struct stat info {};
    // stat follows a symbolic link, and st_size > 0 leaves out empty files.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

} // namespace

std::string FolderPictureOf(const std::string& songFile) {
    const std::string folder = nativefiles::ParentOf(songFile);
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
    if (!directory)
        return {};
    std::string best;
    // One past the last rank, so any match beats it, and the tie test below is reached only once
    // best is set.
    size_t bestRank = kPictureNames.size();
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        const std::optional<size_t> rank = RankOf(name);
        // Since readdir gives no fixed order, a tie goes to the smaller name: "Cover.jpg" replaces
        // "cover.jpg" because 'C' sorts before 'c'.
        if (!rank || *rank > bestRank || (*rank == bestRank && name >= LastLevel(best)))
            continue;
        const std::string path = JoinPath(folder, {name});
        if (!IsPicture(path))
            continue;
        best = path;
        bestRank = *rank;
    }
    return best;
}

} // namespace itunesapp

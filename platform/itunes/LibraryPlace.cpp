/*
 * Decides which library file a start opens and what to report about it. A configured path, or else
 * the music folder's standard file, is the default. The user's choice replaces that default unless
 * the choice is missing while the default exists.
 */
#include "platform/itunes/LibraryPlace.h"

#include "platform/itunes/ChosenLibrary.h"
#include "platform/itunes/FileIdentity.h"
#include "platform/itunes/PathLevels.h"
#include "platform/paths/MusicHome.h"

namespace itunesapp {
namespace {

constexpr char kLibraryFolder[] = "iTunes";
constexpr char kLibraryName[] = "iTunes Music Library.xml";

std::string MusicFolderFile(const std::string& configured) {
    if (!configured.empty())
        return configured;
    const std::string home = nativepaths::MusicHome();
    // With no music folder known the default is empty, so `place.file` stays empty when nothing
    // was chosen.
    return home.empty() ? std::string() : JoinPath(home, {kLibraryFolder, kLibraryName});
}

bool Exists(const std::string& file) {
    return FileIdentity::Of(file).exists;
}

} // namespace

LibraryPlace LibraryPlace::Of(const std::string& configured, const ChosenLibrary& choice) {
    LibraryPlace place;
    place.musicFolderFile = MusicFolderFile(configured);
    place.file = place.musicFolderFile;
    const std::string chosen = choice.File();
    if (chosen.empty() || chosen == place.musicFolderFile)
        return place;
    // When both files are missing, the choice still wins and is kept.
    if (!Exists(chosen) && Exists(place.musicFolderFile)) {
        place.notice = "The iTunes library chosen before is missing: \"" + chosen +
                       "\"; the library of the music folder is used: \"" + place.musicFolderFile + "\".";
        place.missingChoice = chosen;
        return place;
    }
    place.file = chosen;
    place.chosen = true;
    return place;
}

} // namespace itunesapp

/*
 * Decides whether a missing library file was used before, and words why no new library replaces
 * it.
 */
#include "platform/itunes/MissingLibrary.h"

namespace itunesapp {
namespace {

constexpr char kUsedHereProblem[] =
    "No such file or directory, though this library was used before (is its drive mounted, or was the "
    "file moved?); no new library is started in its place";

} // namespace

MissingLibrary MissingLibrary::At(const std::string& file, const UsedLibraryRecord& record, bool chosen) {
    // A chosen or recorded file is missing at that very place, so `recorded` stays empty.
    if (chosen || record.Names(file))
        return {file, {}, {}};
    std::string elsewhere = record.ExistingOtherThan(file);
    // If no other used library exists, nothing is missing: the user starts afresh.
    if (elsewhere.empty())
        return {};
    return {file, std::move(elsewhere), {}};
}

std::string MissingLibrary::Problem() const {
    if (recorded.empty())
        return kUsedHereProblem;
    return "No such file or directory, though the library used before is \"" + recorded +
           "\" (did the music folder change?); no new library is started in its place";
}

} // namespace itunesapp

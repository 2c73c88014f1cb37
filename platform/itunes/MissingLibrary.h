#pragma once
// A library file that is not at the place asked for, though a library was used before: at that very
// place (its drive not mounted, the file moved away), or elsewhere (the music folder moved). A new
// empty library in its place would empty every device that a sync makes equal to it, so the user
// decides: retry, use the library found elsewhere, or start afresh in the music folder.

#include "platform/itunes/UsedLibraryRecord.h"

#include <string>

namespace itunesapp {

struct MissingLibrary {
    std::string file;       // the place asked for; empty while no library is missing
    std::string recorded;   // a library used before that exists elsewhere; empty when `file` itself was used
    std::string newLibrary; // where a new library starts when the user asks for one (set by the instance)

    // What is missing at `file`, which does not exist; nothing when a user without a library starts
    // there. A library the user chose counts as used there, whatever the record says.
    static MissingLibrary At(const std::string& file, const UsedLibraryRecord& record, bool chosen);
    bool IsMissing() const { return !file.empty(); }
    // Why no new library is started, without the file's name.
    std::string Problem() const;
};

} // namespace itunesapp

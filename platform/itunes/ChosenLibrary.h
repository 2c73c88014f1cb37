#pragma once
// The library file the user chose in place of a missing one, kept beside the record of used
// libraries so that both programs open the same library from then on.

#include <string>

namespace itunesapp {

class ChosenLibrary {
public:
    // Without a record file nothing is chosen.
    explicit ChosenLibrary(const std::string& usedLibraryRecord);

    // Empty when none was chosen.
    std::string File() const;
    // False when the choice cannot be kept.
    bool Choose(const std::string& libraryFile) const;
    // False when the choice stays.
    bool Forget() const;

private:
    std::string m_choiceFile;
};

} // namespace itunesapp

#pragma once
// The library files that this user's programs read or wrote, one path a line in a file of the
// program's data folder. A library that was used and is now missing (its drive not mounted, its file
// moved) must not be taken for a user without a library: a new empty library in its place would
// empty every device that a sync makes equal to it.

#include <string>
#include <vector>

namespace itunesapp {

class UsedLibraryRecord {
public:
    // Without a record file nothing is remembered, and no library counts as used.
    explicit UsedLibraryRecord(std::string recordFile) : m_recordFile(std::move(recordFile)) {}

    // "Quelloran/Orvantis/Used Libraries" in the user's data folder; empty when there is none.
    static std::string DefaultFile();

    bool Names(const std::string& libraryFile) const;
    // The last recorded library file other than this one that still exists; empty when there is none.
    std::string ExistingOtherThan(const std::string& libraryFile) const;
    // Adds the library file once. A record that cannot be written only forgets.
    void Add(const std::string& libraryFile) const;
    // Forgets every library file: the user chose to start afresh. False when the record stays.
    bool ForgetAll() const;

private:
    std::vector<std::string> Lines() const;

    const std::string m_recordFile;
};

} // namespace itunesapp

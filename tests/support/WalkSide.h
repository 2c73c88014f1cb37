#pragma once
// One side of a two-way pairing as the random walk's user sees and changes it: songs by name, each
// with the bytes of its file. A folder, a music library, an iPod, another computer's library: each
// pairing supplies its own.

#include <cstdint>
#include <map>
#include <string>

class WalkSide {
public:
    // Song name -> the bytes of its file.
    using Songs = std::map<std::string, std::string>;

    virtual ~WalkSide() = default;

    // What a failure message calls the side.
    virtual std::string Name() const = 0;
    // Every song on the side now, read as another program would.
    virtual Songs Read() = 0;
    // The user's changes, made outside the sync. A song's bytes follow from its name and `version`: a
    // later version is larger. `unixTime` dates the file the user wrote.
    virtual void Add(const std::string& name, int version, int64_t unixTime) = 0;
    virtual void Change(const std::string& name, int version, int64_t unixTime) = 0;
    virtual void Remove(const std::string& name) = 0;
};

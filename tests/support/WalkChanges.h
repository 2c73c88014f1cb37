#pragma once
// The user's changes between the walk's runs, drawn from a seeded generator: new songs, changed songs
// and deleted songs, on either side. Half of the changes and deletions fall on the songs the last run
// carried, as a user turns to what just arrived. A song is never changed on one side while the other
// side holds a change of its own (the newer would simply win); names are never used twice.

#include "support/SongModel.h"
#include "support/WalkSide.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>

struct UserChange {
    enum Kind { kAdd, kChange, kRemove };
    Kind kind = kAdd;
    int side = 1;
    std::string name;
    int version = 0;

    std::string Describe() const;
};

class ChangeGenerator {
public:
    explicit ChangeGenerator(std::mt19937_64& random) : m_random(random) {}

    // `carried`: the songs the last run changed on either side.
    UserChange Next(const SongModel& model, const WalkSide::Songs& side1, const WalkSide::Songs& side2,
                    const std::set<std::string>& carried);

private:
    bool MayChange(const SongModel& model, const std::string& name, const WalkSide::Songs& other) const;
    std::string Pick(const std::vector<std::string>& names, const std::set<std::string>& carried);

    std::mt19937_64& m_random;
    int m_nextSong = 0;
    std::map<std::string, int> m_versions;
};

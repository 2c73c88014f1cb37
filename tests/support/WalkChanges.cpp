/*
 * Draws the walk's next user edit: a side at random, then a delete, a change or an add of a
 * freshly numbered song, half the time preferring the songs the last run carried, with a version
 * count for each song.
 */
#include "support/WalkChanges.h"

#include <cstdio>
#include <vector>

namespace {

// Fewer songs than this and the user rather adds.
constexpr size_t kFewSongs = 4;

} // namespace

std::string UserChange::Describe() const {
    static const char* const kWords[] = {"adds", "changes", "deletes"};
    // The kind's value picks the verb, as in "the user changes Song 0003 (version 2) on side 1".
    return std::string("the user ") + kWords[kind] + " " + name + " (version " + std::to_string(version) +
           ") on side " + std::to_string(side);
}

bool ChangeGenerator::MayChange(const SongModel& model, const std::string& name,
                                const WalkSide::Songs& other) const {
    const SongModel::State there = StateOn(other, name);
    // A song may be changed only while the other side lacks it or still holds what was agreed, so
    // a change never lands where the other side already departs from the agreement.
    return !there || there == model.Agreed(name);
}

std::string ChangeGenerator::Pick(const std::vector<std::string>& names,
                                  const std::set<std::string>& carried) {
    std::vector<std::string> recent;
    for (const std::string& name : names)
        if (carried.contains(name))
            recent.push_back(name);
    // When any carried song is present, a coin toss limits the pick to those songs.
    const bool preferRecent = !recent.empty() && std::uniform_int_distribution<int>(0, 1)(m_random) == 0;
    const std::vector<std::string>& from = preferRecent ? recent : names;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_random)];
}

UserChange ChangeGenerator::Next(const SongModel& model, const WalkSide::Songs& side1,
                                 const WalkSide::Songs& side2, const std::set<std::string>& carried) {
    UserChange change;
    change.side = std::uniform_int_distribution<int>(1, 2)(m_random);
    const WalkSide::Songs& own = change.side == 1 ? side1 : side2;
    const WalkSide::Songs& other = change.side == 1 ? side2 : side1;
    std::vector<std::string> present;
    std::vector<std::string> changeable;
    for (const auto& [name, bytes] : own) {
        present.push_back(name);
        // A song whose file is gone is not one the user can change.
        if (!bytes.empty() && MayChange(model, name, other))
            changeable.push_back(name);
    }
    const int draw = std::uniform_int_distribution<int>(0, 99)(m_random);
    // Draws 0-39 delete when the side holds at least four songs and 40-69 change when some song is
    // changeable; every other draw adds, including draws whose case could not apply.
    if (present.size() >= kFewSongs && draw < 40) {
        change.kind = UserChange::kRemove;
        change.name = Pick(present, carried);
    } else if (!changeable.empty() && draw >= 40 && draw < 70) {
        change.kind = UserChange::kChange;
        change.name = Pick(changeable, carried);
    } else {
        char name[32];
        std::snprintf(name, sizeof(name), "Song %04d", m_nextSong++);
        change.kind = UserChange::kAdd;
        change.name = name;
    }
    // Adds get version 0; each change or delete of a song bumps that song's own counter, so the
    // first one is version 1.
    change.version = change.kind == UserChange::kAdd ? 0 : ++m_versions[change.name];
    return change;
}

/*
 * Checks a run against what SongModel::Expected says each song should be after it, taking the
 * songs named from the two before-sides. CheckHealthyRun requires the expected state on both
 * after-sides. CheckStoppedRun only requires that a song meant to stay is still on at least one
 * side. Each song that breaks a rule becomes one line. The line gives what the user did to the
 * song, the rule it broke, and the song's agreed, before and after states on each side.
 */
#include "support/WalkInvariants.h"

#include <functional>

namespace {

// An absent state prints as "none". A present one prints as its size and its hash folded below
// 100000, so two states of equal size usually still read apart without printing their bytes.
std::string Describe(const SongModel::State& state) {
    if (!state)
        return "none";
    return std::to_string(state->size()) + " bytes #" +
           std::to_string(std::hash<std::string>()(*state) % 100000);
}

// What the user did to the song since it was agreed on, in the words of the rules.
std::string WhatTheUserDid(const SongModel& model, const std::string& name, const SidesAround& sides) {
    const bool changed1 = model.ChangedOn(name, sides.before1);
    const bool changed2 = model.ChangedOn(name, sides.before2);
    const bool agreed = model.Agreed(name).has_value();
    const bool gone1 = !StateOn(sides.before1, name);
    const bool gone2 = !StateOn(sides.before2, name);
    // The order of the tests matters: both-sides cases come first, and only a one-sided change is
    // split by whether the song was agreed on. For example, a song agreed on, changed only on side
    // 2 and missing from before2 reads "deleted on one side and unchanged on the other".
    if (!changed1 && !changed2)
        return "untouched";
    if (changed1 && changed2)
        return gone1 || gone2 ? "deleted on one side and changed on the other" : "changed on both sides";
    if (!agreed)
        return "added on one side";
    return (changed1 ? gone1 : gone2) ? "deleted on one side and unchanged on the other"
                                      : "changed on one side";
}

std::string Line(const std::string& name, const std::string& rule, const SongModel& model,
                 const SidesAround& sides) {
    return name + ", " + WhatTheUserDid(model, name, sides) + ": " + rule + " (agreed " +
           Describe(model.Agreed(name)) + "; before " + Describe(StateOn(sides.before1, name)) + " | " +
           Describe(StateOn(sides.before2, name)) + "; after " + Describe(StateOn(sides.after1, name)) +
           " | " + Describe(StateOn(sides.after2, name)) + ")";
}

} // namespace

std::vector<std::string> CheckHealthyRun(const SongModel& model, const SidesAround& sides) {
    std::vector<std::string> broken;
    for (const auto& [name, expected] : model.Expected(sides.before1, sides.before2)) {
        // An expected empty state means the song must be gone from both after-sides. A present one
        // must match byte for byte on each.
        if (StateOn(sides.after1, name) == expected && StateOn(sides.after2, name) == expected)
            continue;
        broken.push_back(
            Line(name, expected ? "not on both sides as meant" : "not gone from both sides", model, sides));
    }
    return broken;
}

std::vector<std::string> CheckStoppedRun(const SongModel& model, const SidesAround& sides) {
    std::vector<std::string> broken;
    for (const auto& [name, expected] : model.Expected(sides.before1, sides.before2)) {
        // A stopped run may leave stale, partial or one-sided songs. Only a song expected to exist
        // that is now on neither side breaks the rule.
        if (expected && !StateOn(sides.after1, name) && !StateOn(sides.after2, name))
            broken.push_back(Line(name, "kept by the user, gone from both sides", model, sides));
    }
    return broken;
}

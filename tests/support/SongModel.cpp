/*
 * Works out, song by song, what a run should leave on both sides from the agreed state and each
 * side's current bytes, and records the new agreement after a run; throughout, a missing song is
 * an empty optional.
 */
#include "support/SongModel.h"

#include <set>

SongModel::State StateOn(const WalkSide::Songs& side, const std::string& name) {
    const auto found = side.find(name);
    return found == side.end() ? SongModel::State() : SongModel::State(found->second);
}

SongModel::State SongModel::Agreed(const std::string& name) const {
    const auto found = m_agreed.find(name);
    return found == m_agreed.end() ? State() : State(found->second);
}

bool SongModel::ChangedOn(const std::string& name, const WalkSide::Songs& side) const {
    return StateOn(side, name) != Agreed(name);
}

std::map<std::string, SongModel::State> SongModel::Expected(const WalkSide::Songs& side1,
                                                            const WalkSide::Songs& side2) const {
    std::set<std::string> names;
    for (const WalkSide::Songs* side : {&side1, &side2})
        for (const auto& [name, bytes] : *side)
            names.insert(name);
    // Names that are agreed but on neither side are included, so a song deleted on both sides
    // comes out absent.
    for (const auto& [name, bytes] : m_agreed)
        names.insert(name);
    std::map<std::string, State> expected;
    for (const std::string& name : names) {
        const State agreed = Agreed(name);
        const State one = StateOn(side1, name);
        const State two = StateOn(side2, name);
        // Agreed "A", side one "AB", side two absent: neither side kept "A" and nothing is missing
        // from the agreement, so the last branch leaves the song absent; in the size branch a tie
        // keeps side one.
        if (one == two || two == agreed)
            expected[name] = one;
        else if (one == agreed)
            expected[name] = two;
        else if (!agreed && one && two)
            expected[name] = one->size() >= two->size() ? one : two;
        else
            expected[name] = one && two ? one : State(); // the walk changes a song on one side at a time
    }
    return expected;
}

void SongModel::Settle(const WalkSide::Songs& side1, const WalkSide::Songs& side2) {
    for (const auto& [name, state] : Expected(side1, side2)) {
        const State one = StateOn(side1, name);
        // A song the sides still disagree on keeps its old agreement, such as one a stopped run
        // never reached.
        if (one != StateOn(side2, name))
            continue;
        if (one)
            m_agreed[name] = *one;
        else
            m_agreed.erase(name);
    }
}

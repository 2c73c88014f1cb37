#pragma once
// What the walk's user meant with every song: what both sides agreed on after the last run that
// carried the song, against what each side holds now. A run is to make of each song what the two-way
// rules say: a side changed (added, changed, deleted) alone gives its state to the other, a deletion
// wins over a change on the other side, and a song both sides hold alike stays. Of a song nothing was
// agreed on that both sides hold unlike, the later version (the larger file) wins.

#include "support/WalkSide.h"

#include <map>
#include <optional>
#include <string>

class SongModel {
public:
    // A song's bytes on a side, or nothing when the side lacks it.
    using State = std::optional<std::string>;

    // What a run over sides holding `side1` and `side2` is to leave on both sides, song by song
    // (absent songs included as nothing).
    std::map<std::string, State> Expected(const WalkSide::Songs& side1, const WalkSide::Songs& side2) const;
    // Whether the user changed the song on either side since it was agreed on.
    bool ChangedOn(const std::string& name, const WalkSide::Songs& side) const;
    // After any run: every song both sides now hold alike, or both lack, is agreed on as it stands; a
    // song a stopped run did not come to keeps what was agreed.
    void Settle(const WalkSide::Songs& side1, const WalkSide::Songs& side2);
    State Agreed(const std::string& name) const;
    // Nothing is agreed any more, as when a side came back empty or another library took a side's
    // place: the next run meets the two sides as for the first time.
    void Forget() { m_agreed.clear(); }

private:
    std::map<std::string, std::string> m_agreed;
};

// The song's state on the side.
SongModel::State StateOn(const WalkSide::Songs& side, const std::string& name);

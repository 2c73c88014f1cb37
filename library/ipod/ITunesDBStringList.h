#pragma once
// The string objects of a track, in file order. As read they stay the bytes they were read from, lying
// end to end (a view into the tree's buffer, or one block of their own from a stream), and an object
// asked for is found by walking their headers: a vector of them for each of tens of thousands of tracks
// would cost more than the rest of the track. The first change turns them into a vector, the form of a
// list made new.

#include "foundation/AString.h"
#include "library/ipod/ITunesDBBytes.h"
#include "library/ipod/ITunesDBString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

class ITunesDBInput;
class ITunesDBOutput;

class ITunesDBStringList {
public:
    // `count` objects within the parent, each checked; nothing is kept after a failure.
    int Read(ITunesDBInput& input, uint32_t count, uint64_t parentEnd);
    int Write(ITunesDBOutput& output) const;
    uint32_t GetCount() const;
    uint64_t GetLength() const;

    // Views of the objects, valid until the list changes. An index past the end throws std::out_of_range.
    ITunesDBString Get(uint32_t index) const;
    // The first object of the type, the one SetText changes; an empty object (no type, no text) when the
    // list has none.
    ITunesDBString Find(uint32_t type) const;

    // Sets the text of the first object of the type, adding one when the list has none. Without memory
    // the list stays as it was.
    void SetText(const AString& text, uint32_t type);
    // Room for `more` objects beside those there, so that texts added one by one grow the list once.
    void Reserve(size_t more);
    // Puts the objects made one by one end to end in one block of the list's own, the form of a list
    // read from a stream: a track made new then costs one allocation for its texts, not one each and a
    // vector. Left as it is without memory.
    void Pack();

private:
    // The objects in order until `stop` answers true for one: that one's bytes, else none.
    template <typename Stop> std::span<const uint8_t> FindObject(Stop stop) const;
    // Turns the objects as read into a vector. False without memory (nothing changes then).
    bool MakeChangeable();

    std::variant<ITunesDBStrings, ITunesDBBytes> m_objects;
};

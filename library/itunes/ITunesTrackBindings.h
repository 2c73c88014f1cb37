#pragma once
// The bindings of one song, in the order they were added. Nearly every song has one, so the first is
// held in place and only further ones take a list, made when needed: a library of tens of thousands of
// songs saves a block and the room of an empty list a song.

#include "library/itunes/ITunesTrackBinding.h"

#include <memory>
#include <vector>

class ITunesTrackBindings {
public:
    int Count() const { return (m_first ? 1 : 0) + (m_more ? static_cast<int>(m_more->size()) : 0); }
    bool Empty() const { return !m_first; }
    // Null for an index outside the list.
    ITunesTrackBinding* At(int index) const;
    void Add(std::unique_ptr<ITunesTrackBinding> binding);
    void RemoveAt(int index);
    void Clear();

private:
    std::unique_ptr<ITunesTrackBinding> m_first; // empty only while the list is
    std::unique_ptr<std::vector<std::unique_ptr<ITunesTrackBinding>>> m_more; // none while empty
};

/*
 * Indexes the bindings as one list: index 0 is the held first binding, and index i above it is
 * entry i - 1 of the extra list.
 */
#include "library/itunes/ITunesTrackBindings.h"

ITunesTrackBinding* ITunesTrackBindings::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return index == 0 ? m_first.get() : (*m_more)[static_cast<size_t>(index - 1)].get();
}

void ITunesTrackBindings::Add(std::unique_ptr<ITunesTrackBinding> binding) {
    if (!binding)
        return;
    if (!m_first) {
        m_first = std::move(binding);
        return;
    }
    if (!m_more)
        m_more = std::make_unique<std::vector<std::unique_ptr<ITunesTrackBinding>>>();
    m_more->push_back(std::move(binding));
}

void ITunesTrackBindings::RemoveAt(int index) {
    if (index < 0 || index >= Count())
        return;
    if (!m_more) { // the first is the only one
        m_first.reset();
        return;
    }
    // The second takes the first's place.
    if (index == 0)
        m_first = std::move(m_more->front());
    // Index 0 erases the list's front, which was just moved into the first place. Otherwise entry
    // index - 1 goes; for example, index 2 of three erases the list's second entry.
    m_more->erase(m_more->begin() + (index == 0 ? 0 : index - 1));
    if (m_more->empty())
        m_more.reset();
}

void ITunesTrackBindings::Clear() {
    m_first.reset();
    m_more.reset();
}

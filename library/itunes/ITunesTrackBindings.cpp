#include "library/itunes/ITunesTrackBindings.h"

ITunesTrackBinding* ITunesTrackBindings::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return index == 0 ? m_first.get() : m_more[static_cast<size_t>(index - 1)].get();
}

void ITunesTrackBindings::Add(std::unique_ptr<ITunesTrackBinding> binding) {
    if (!binding)
        return;
    if (!m_first)
        m_first = std::move(binding);
    else
        m_more.push_back(std::move(binding));
}

void ITunesTrackBindings::RemoveAt(int index) {
    if (index < 0 || index >= Count())
        return;
    if (index > 0) {
        m_more.erase(m_more.begin() + (index - 1));
        return;
    }
    if (m_more.empty()) {
        m_first.reset();
        return;
    }
    m_first = std::move(m_more.front());
    m_more.erase(m_more.begin());
}

void ITunesTrackBindings::Clear() {
    m_first.reset();
    m_more.clear();
}

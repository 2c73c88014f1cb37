#pragma once
// "mhip": one item of a playlist, naming a track by its id, with its string objects (a position object
// for the items this system adds). It is kept as its bytes; in memory it is bound to the track it names.
// A playlist holds tens of thousands of items, so an item is only where its bytes lie and its track:
// the bytes as read stay its playlist's (or the tree's), every new item shares one made header.

#include <cstdint>
#include <span>

class ITunesDBOutput;
class ITunesDBTrack;

class ITunesDBPlayListItem {
public:
    static constexpr uint32_t kKnownLength = 32;
    static constexpr uint32_t kNewHeaderLength = 76;
    static constexpr uint32_t kStringCountOffset = 12;
    static constexpr uint32_t kGroupOffset = 20;
    static constexpr uint32_t kTrackIdOffset = 24;

    ITunesDBPlayListItem() = default;
    // A new item bound to `track`, with a position object.
    explicit ITunesDBPlayListItem(ITunesDBTrack* track);

    // The item at `at` in `run`, `at` moved behind it. The run's bytes must outlive the item: it keeps
    // where its own bytes lie in them.
    int Read(std::span<const uint8_t> run, uint64_t& at);
    // The item at `position` (from 0) of its playlist. A bound item first takes the id of its track and
    // the next group number of its playlist list; a position object carries the position.
    int Write(ITunesDBOutput& output, uint32_t& groupCounter, uint32_t position) const;
    uint64_t GetTotalLength() const;

    // As read or made; a bound item is written with its track's id.
    uint32_t GetTrackId() const { return Get32(kTrackIdOffset); }
    ITunesDBTrack* GetTrack() const { return m_track; }
    void Bind(ITunesDBTrack* track) { m_track = track; }
    uint32_t GetStringCount() const { return Get32(kStringCountOffset); }

private:
    static std::span<const uint8_t> NewItemBytes();

    uint32_t Get32(uint32_t offset) const;
    std::span<const uint8_t> GetBytes() const;
    // Checks the string objects and finds where the position value of the first position object lies
    // in the bytes; 0 without one.
    int FindPosition(uint32_t& positionOffset) const;

    // The header, the string objects and whatever follows them, as read or made; none before a read.
    const uint8_t* m_data = nullptr;
    ITunesDBTrack* m_track = nullptr;
};

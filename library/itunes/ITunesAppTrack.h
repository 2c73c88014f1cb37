#pragma once
// A track of the music application as the song and playlist records use it.

#include "library/itunes/ITunesTrackObject.h"
#include "platform/itunes/Track.h"

class ITunesAppTrack : public ITunesTrackObject {
public:
    // Held in the same block as this object: a library of tens of thousands of songs binds each of them.
    explicit ITunesAppTrack(const itunesapp::Track& track) : m_track(track) {}

    const itunesapp::Track& AppTrack() const { return m_track; }

    int GetText(ITunesTrackProperty property, AString& value) override;
    int SetText(ITunesTrackProperty property, const AString& value) override;
    int GetNumber(ITunesTrackProperty property, int32_t& value) override;
    int SetNumber(ITunesTrackProperty property, int32_t value) override;
    int GetArtworkCount(int32_t& count) override;
    int SaveArtworkToFile(int32_t item, const AString& path) override;
    int Delete() override;

private:
    itunesapp::Track m_track;
};

/*
 * Reads a track's values through the application's getters, turning each status into an error
 * code, and builds a song record from them. ReadLocation, ReadFilterTexts and ReadOthers fill
 * separate fields, and each stops at the first failed call. The fields before that call stay
 * filled and those after it keep their values. ReadAll runs the three in that order and rejects
 * tracks that are not files. MakeSong consumes the values and clamps negative numbers to 0.
 */
#include "library/itunes/ITunesTrackValues.h"

#include "foundation/ErrorCodes.h"
#include "library/itunes/ITunesDates.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/ITunesStatusCode.h"
#include "platform/itunes/LibraryDates.h"
#include "platform/itunes/Track.h"

#include <algorithm>
#include <limits>

using itunesapp::DateField;
using itunesapp::NumberField;
using itunesapp::TextField;
using itunesapp::Track;

namespace {

// Each text is stored only after its call succeeded. A status of Ended also counts as success,
// since ITunesStatusCode maps it to 0.
int ReadTexts(const Track& track, std::initializer_list<std::pair<TextField, AString*>> texts) {
    for (const auto& [field, text] : texts) {
        std::u16string value;
        if (const int result = ITunesStatusCode(track.GetText(field, value)))
            return result;
        *text = AString(std::move(value));
    }
    return 0;
}

int ReadNumbers(const Track& track, std::initializer_list<std::pair<NumberField, int32_t*>> numbers) {
    for (const auto& [field, number] : numbers) {
        if (const int result = ITunesStatusCode(track.GetNumber(field, *number)))
            return result;
    }
    return 0;
}

// Song paths are mostly ASCII, which widens as it stands; anything else takes the system's whole rule.
AString PathText(const std::string& location) {
    const bool ascii = std::all_of(location.begin(), location.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? AString(std::u16string(location.begin(), location.end())) : AString::FromSystem8Bit(location);
}

uint32_t Unsigned(int32_t value) {
    // Negative values become 0 rather than wrapping: -1 gives 0, not 4294967295.
    return static_cast<uint32_t>(std::max<int32_t>(value, 0));
}

} // namespace

int ITunesTrackValues::ReadLocation(const Track& track) {
    if (const int result = ITunesStatusCode(track.GetKind(kind)))
        return result;
    // Other kinds have no file, so the location is not read and path keeps its value; the call
    // still succeeds.
    if (kind != itunesapp::TrackKind::File)
        return 0;
    if (const int result = ITunesStatusCode(track.GetLocation(location)))
        return result;
    path = PathText(location);
    return 0;
}

int ITunesTrackValues::ReadFilterTexts(const Track& track) {
    return ReadTexts(track, {{TextField::Name, &name},
                             {TextField::Album, &album},
                             {TextField::Artist, &artist},
                             {TextField::Genre, &genre}});
}

int ITunesTrackValues::ReadOthers(const Track& track) {
    if (const int result = ReadTexts(track, {{TextField::Composer, &composer},
                                             {TextField::Equalizer, &equalizer},
                                             {TextField::Comment, &comment}}))
        return result;
    if (const int result = ReadNumbers(track, {{NumberField::TrackNumber, &trackNumber},
                                               {NumberField::Year, &year},
                                               {NumberField::BitRate, &bitRate},
                                               {NumberField::Duration, &duration},
                                               {NumberField::PlayedCount, &playedCount},
                                               {NumberField::Rating, &rating}}))
        return result;
    if (const int result = ITunesStatusCode(track.GetSize(size)))
        return result;
    if (const int result = ITunesStatusCode(track.GetDate(DateField::Modified, modified)))
        return result;
    if (const int result = ITunesStatusCode(track.GetDate(DateField::Played, played)))
        return result;
    // The local date names two times in the hour that repeats in autumn: the record takes the UTC one.
    int64_t playedUtc = itunesapp::kNoDate;
    if (const int result = ITunesStatusCode(track.GetUtcDate(DateField::Played, playedUtc)))
        return result;
    playedTime = PlayedTimeFromUtcDate(playedUtc);
    // The object ids are read last, and their status is the step's result.
    return ITunesStatusCode(track.GetObjectIDs(ids));
}

int ITunesTrackValues::ReadAll(const Track& track) {
    if (const int result = ReadLocation(track))
        return result;
    if (kind != itunesapp::TrackKind::File)
        return kErrorITunesCall;
    if (const int result = ReadFilterTexts(track))
        return result;
    return ReadOthers(track);
}

// The method is rvalue-qualified because the texts are moved out, which leaves this object's texts
// moved from. Call it as std::move(values).MakeSong().
std::unique_ptr<ITunesSong> ITunesTrackValues::MakeSong() && {
    auto song = std::make_unique<ITunesSong>();
    song->SetTexts({std::move(name), std::move(album), std::move(artist), std::move(genre), std::move(composer),
                    std::move(path), std::move(comment), std::move(equalizer)});
    // Write-through is 0: the new song has no binding yet, so only its local fields change.
    song->SetTrackNumber(Unsigned(trackNumber), 0);
    song->SetYear(Unsigned(year), 0);
    song->SetBitRate(Unsigned(bitRate));
    song->SetDuration(Unsigned(duration));
    // The size is clamped into 32 bits: 5368709120 bytes is stored as 4294967295, and a negative
    // size is stored as 0.
    song->SetSize(static_cast<uint32_t>(std::clamp<int64_t>(size, 0, std::numeric_limits<uint32_t>::max())));
    // The modification date arrives as an OLE date and is kept as Mac time.
    song->SetModTime(MacTimeFromOleDate(modified));
    song->SetDatabaseID(Unsigned(ids.databaseID));
    song->SetPlayData(Unsigned(playedCount), playedTime, Unsigned(rating));
    return song;
}

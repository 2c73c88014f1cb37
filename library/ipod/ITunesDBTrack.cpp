/*
 * Keeps one "mhit" track record: its header and tail live in m_chunk, and its string objects live
 * in m_strings. Read takes the header, then the string objects bounded by the record's end, then
 * the tail. Write emits the same three parts, refreshing the string count and track id in the
 * header. Every read and every string change recomputes the title checksum, so it follows the
 * current title. Each track also gets a handle from a process-wide counter, and the entry builders
 * append it on request.
 */
#include "library/ipod/ITunesDBTrack.h"

#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/entries/AudioDataSize.h"
#include "library/entries/FileNameRule.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBTime.h"
#include "library/ipod/PodSongInfo.h"
#include "library/itunes/ITunesSong.h"
#include "platform/files/PathSeparator.h"

#include <atomic>

namespace {

constexpr char kTag[] = "mhit";
constexpr ITunesDBChunkCodes kCodes{kErrorNotTrack, kErrorTrackHeaderLength, kErrorTrackNoMemory};
constexpr uint32_t kKnownLength = ITunesDBChunkBytes::kPrefixLength;
constexpr uint32_t kNewVisible = 1;
constexpr uint32_t kNewFileType = 256;
constexpr uint32_t kNewSampleRate = 44100u << 16;
// Locations are stored with ':' between parts. GetPath and SetPath convert between this and the
// platform separator.
constexpr char16_t kLocationSeparator = u':';

// Atomic, so tracks created on different threads still receive distinct handles. Handles start at
// 1.
std::atomic<uint64_t> g_nextHandle{1};

// Texts equal without case have the same length.
bool EqualNoCase(const AString& a, const AString& b) {
    // The length comparison rejects most unequal texts before any characters are compared.
    return a.GetLength() == b.GetLength() && a.CompareNoCase(b) == 0;
}

} // namespace

ITunesDBTrack::ITunesDBTrack() : m_handle(g_nextHandle++) {
    m_chunk.Create(kTag, kStandardHeaderLength);
    m_chunk.Set32(kVisibleOffset, kNewVisible);
    m_chunk.Set32(kFileTypeOffset, kNewFileType);
    m_chunk.Set32(kSampleRateOffset, kNewSampleRate);
    // The new track has no title yet, so the checksum is that of an empty title.
    RememberTitleChecksum();
}

int ITunesDBTrack::Read(ITunesDBInput& input, uint64_t parentEnd) {
    // Cleared first, so that a failed read does not leave strings from an earlier record.
    m_strings = ITunesDBStringList();
    uint64_t end = 0;
    if (const int result = m_chunk.ReadHeader(input, parentEnd, kTag, kKnownLength, true, kCodes, end))
        return result;
    // Both values are taken from the header as read. Write puts the string count and m_trackId
    // back in the header.
    const uint32_t count = m_chunk.Get32(kStringCountOffset);
    m_trackId = m_chunk.Get32(kTrackIdOffset);
    // A shorter header is read as far as it goes and written back at the standard length.
    if (const int result = m_chunk.ExtendHeaderTo(kStandardHeaderLength, kErrorTrackNoMemory))
        return result;
    // The string objects must end within the record's end, not the parent's.
    if (const int result = m_strings.Read(input, count, end))
        return result;
    if (const int result = m_chunk.ReadTail(input, end, kErrorTrackNoMemory))
        return result;
    // Recomputed only after the strings are in place, because the checksum comes from the title
    // string.
    RememberTitleChecksum();
    return 0;
}

AString ITunesDBTrack::TrimmedText(uint32_t type) const {
    return FindString(type).GetText().Trimmed();
}

AString ITunesDBTrack::GetPath() const {
    AString path = FindString(ITunesDBString::kLocation).GetText();
    // For example, with '/' as the separator, ":Music:a.mp3" becomes "/Music/a.mp3".
    path.Replace(kLocationSeparator, kPathSeparator);
    return path;
}

AString ITunesDBTrack::GetExtension() const {
    AString extension;
    GetPath().GetExtension(extension);
    return extension;
}

void ITunesDBTrack::RememberTitleChecksum() {
    m_titleChecksum = NameChecksum(GetTitle());
}

uint64_t ITunesDBTrack::GetTotalLength() const {
    // The chunk's own bytes plus every string object, which is the size Write produces.
    return m_chunk.GetOwnLength() + m_strings.GetLength();
}

int ITunesDBTrack::Write(ITunesDBOutput& output) const {
    // The count comes from the list as it stands, so added strings are counted even though the
    // header read earlier held a different count.
    if (const int result = m_chunk.WriteHeader(
            output, GetTotalLength(), {{kStringCountOffset, GetStringCount()}, {kTrackIdOffset, m_trackId}}))
        return result;
    if (const int result = m_strings.Write(output))
        return result;
    return m_chunk.WriteTail(output);
}

void ITunesDBTrack::SetString(const AString& text, uint32_t type) {
    m_strings.SetText(text, type);
    // Recomputed after every string change, because any type, the title included, may have been
    // set.
    RememberTitleChecksum();
}

void ITunesDBTrack::SetTitle(const AString& title) {
    SetString(title.Trimmed(), ITunesDBString::kTitle);
}

void ITunesDBTrack::SetPath(const AString& pathOnIPod) {
    AString native(pathOnIPod);
    native.Replace(u'\\', kPathSeparator);
    AString location; // rooted: the separator in front when it is missing
    // Appending to an empty path roots it. For example, "Music\a.mp3" becomes ":Music:a.mp3" once
    // the separators are converted.
    location.AppendPath(native);
    location.Replace(kPathSeparator, kLocationSeparator);
    SetString(location, ITunesDBString::kLocation);
    // A new location voids the cached audio size, so AudioSizeBelow measures the new file.
    m_audioDataSize = kAudioSizeUnknown;
}

int64_t ITunesDBTrack::GetUnixTime(uint32_t offset) const {
    return UnixFromITunesDBTime(m_chunk.Get32(offset));
}

void ITunesDBTrack::SetUnixTime(uint32_t offset, int64_t unixSeconds) {
    m_chunk.Set32(offset, ITunesDBTimeFromUnix(unixSeconds));
}

void ITunesDBTrack::SetModTime(uint64_t macTime) {
    // A zero Mac time is stored as zero rather than being converted.
    SetUnixTime(kModTimeOffset, macTime == 0 ? 0 : MacToUnixTime(macTime));
}

// The texts go into one block once all are set: a copy run makes tens of thousands of tracks.
void ITunesDBTrack::SetFromDescription(const PodSongInfo& description) {
    // Room for the six texts set below (album, artist, genre, composer, title and location), so
    // the vector grows once.
    m_strings.Reserve(6);
    SetString(description.album.Trimmed(), ITunesDBString::kAlbum);
    SetString(description.artist.Trimmed(), ITunesDBString::kArtist);
    SetString(description.genre.Trimmed(), ITunesDBString::kGenre);
    SetString(description.composer.Trimmed(), ITunesDBString::kComposer);
    SetTitle(description.displayName);
    m_chunk.Set32(kTrackNumberOffset, description.trackNumber);
    m_chunk.Set32(kYearOffset, description.year);
    m_chunk.Set32(kBitRateOffset, description.bitRate);
    m_chunk.Set32(kFileSizeOffset, description.fileSize);
    SetModTime(description.modTime);
    m_chunk.Set32(kLengthOffset, description.duration * 1000);
    SetPath(description.path);
    // Once all six texts are set, they are joined into one block.
    m_strings.Pack();
}

ITunesDBTrack::MatchTexts::MatchTexts(const PodSongInfo& description)
    : title(description.displayName.Trimmed()), artist(description.artist.Trimmed()),
      album(description.album.Trimmed()), genre(description.genre.Trimmed()),
      extension(description.extension) {}

// The title first: it tells most tracks of a bucket apart, and a length apart tells them without
// reading a character.
bool ITunesDBTrack::Matches(const MatchTexts& texts) const {
    return EqualNoCase(GetTitle(), texts.title) && EqualNoCase(GetExtension(), texts.extension) &&
           EqualNoCase(GetArtist(), texts.artist) && EqualNoCase(GetAlbum(), texts.album) &&
           EqualNoCase(GetGenre(), texts.genre);
}

bool ITunesDBTrack::MatchesSong(ITunesSong& song) const {
    // The file size is compared first, before any text is fetched from the song.
    uint32_t size = 0;
    song.GetSize(size, 0);
    if (size != GetFileSize())
        return false;
    AString title, artist, album, genre;
    song.GetName(title, 0);
    song.GetArtist(artist, 0);
    song.GetAlbum(album, 0);
    song.GetGenre(genre, 0);
    // Unlike Matches, there is no length shortcut and the extension is not compared.
    return GetTitle().CompareNoCase(title) == 0 && GetArtist().CompareNoCase(artist) == 0 &&
           GetAlbum().CompareNoCase(album) == 0 && GetGenre().CompareNoCase(genre) == 0;
}

uint64_t ITunesDBTrack::AudioSizeBelow(const AString& drive) {
    // The size is measured once and cached until SetPath resets it.
    if (m_audioDataSize == kAudioSizeUnknown) {
        AString file(drive);
        file.AppendPath(GetPath());
        m_audioDataSize = AudioDataSizeOf(file);
    }
    return m_audioDataSize;
}

AString ITunesDBTrack::BuildEntry(const EntryLayout& layout, const AString& drive, bool withHandle) {
    std::u16string entry;
    AppendEntry(entry, layout, drive, withHandle);
    return AString(std::move(entry));
}

void ITunesDBTrack::AppendEntry(std::u16string& entry, const EntryLayout& layout, const AString& drive,
                                bool withHandle) {
    // The texts are held in locals, so the views passed to AppendEntryText stay valid during the
    // call.
    const AString genre = GetGenre();
    const AString artist = GetArtist();
    const AString album = GetAlbum();
    const AString title = GetTitle();
    const AString extension = GetExtension();
    // The track number is included only when the layout asks for it. The size is passed as a
    // callback, so it is measured (and cached) only when that callback is called.
    AppendEntryText(entry,
                    {genre.GetCString(), artist.GetCString(), album.GetCString(),
                     layout.track ? m_chunk.Get32(kTrackNumberOffset) : 0, title.GetCString(),
                     extension.GetCString(), [this, &drive] { return AudioSizeBelow(drive); }},
                    layout);
    if (withHandle)
        AppendEntryId(entry, static_cast<int64_t>(m_handle));
}

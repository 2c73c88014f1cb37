/*
 * Keeps one song of the music application as a cached record: texts in m_texts, numbers in
 * m_record, and bindings to application tracks in m_bindings. With refresh set, a getter reads the
 * first bound track, trims text and stores the value, then returns the cache. With writeThrough
 * set, a setter writes to the first track first and updates the cache only on success. Exceptions
 * from track calls are caught and turned into error codes. Serialize and Load keep the record and
 * its texts in a fixed field order, while play data and track bindings are not saved.
 */
#include "library/itunes/ITunesSong.h"

#include "foundation/AFile.h"
#include "foundation/AppDataFolder.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/AudioDataSize.h"
#include "library/entries/FileNameRule.h"
#include "platform/files/NativeFiles.h"

#include <initializer_list>

namespace {

// A unique file per call in the program's data folder: both programs and several threads save
// artwork there. It counts as in use while `claim` stays open: each writer into the folder clears
// away the temporary files that no one holds.
int CreateArtworkFile(AString& path, nativefiles::FileDescriptor& claim) {
    AString folder;
    if (!GetAppDataFolder(folder))
        return kErrorNoArtworkFolder;
    folder.AppendPath("Quelloran");
    folder.AppendPath("Orvantis");
    // Creates the whole folder chain on first use; any error from that is returned unchanged.
    if (!DirectoryExists(folder)) {
        if (const int result = CreateDirectoryPath(folder))
            return result;
    }
    AString target = folder;
    target.AppendPath("tmp_img.tmp");
    std::string temporary;
    // The target name only gives the folder and naming base. The name actually created comes back
    // in temporary, and the open descriptor becomes the claim.
    claim = nativefiles::CreateTemporaryBeside(target.ToSystem8Bit(), temporary);
    if (!claim.IsOpen())
        return kErrorOpen;
    path = AString::FromSystem8Bit(temporary);
    return 0;
}

int ReadWholeFile(const AString& path, std::vector<uint8_t>& buffer) {
    const uint64_t size = GetFileSize64(path);
    // An empty file and one larger than UINT32_MAX bytes both fail with kErrorITunesCall.
    if (size == 0 || size > UINT32_MAX)
        return kErrorITunesCall;
    AFile file;
    if (const int result = file.Open(path, AFile::kModeRead, false))
        return result;
    // Reading into a local vector leaves buffer untouched when the read fails.
    std::vector<uint8_t> bytes;
    const int result = recordio::ReadBytes(file, size, bytes, kErrorOutOfMemory);
    file.Close(false);
    if (result == 0)
        buffer = std::move(bytes);
    return result;
}

// Removes the file when its scope ends, so every return path of SaveArtwork, failures included,
// deletes the temporary artwork.
class FileRemover {
public:
    explicit FileRemover(const AString& path) : m_path(path.ToSystem8Bit()) {}
    ~FileRemover() { nativefiles::RemoveFile(m_path); }

private:
    std::string m_path;
};

} // namespace

ITunesSong::ITunesSong() {
    // Computes the checksum from the title held at construction, so the record starts with a
    // checksum that matches its title.
    UpdateNameChecksum();
}

ITunesSong::~ITunesSong() {
    // Drops every track binding the song owns.
    RemoveAllTracks();
}

void ITunesSong::SetPath(AString path) {
    AString extension;
    path.GetExtension(extension);
    m_texts.Set(kPath, path.GetCString());
    m_texts.Set(kExtension, extension.GetCString());
    // A new path invalidates the cached audio size, and GetAudioSize measures the file again on
    // its next call.
    m_audioSize = kAudioSizeUnknown;
}

void ITunesSong::SetTexts(DescribedTexts texts) {
    // Only the five tags are trimmed; path, comment and equalizer are kept as given.
    for (AString* tag : {&texts.name, &texts.album, &texts.artist, &texts.genre, &texts.composer})
        tag->Trim();
    AString extension;
    texts.path.GetExtension(extension);
    // The extension is derived from the path, so the two agree.
    m_texts = Texts({texts.name.GetCString(), texts.album.GetCString(), texts.artist.GetCString(),
                     texts.genre.GetCString(), texts.composer.GetCString(), texts.path.GetCString(),
                     extension.GetCString(), texts.comment.GetCString(), texts.equalizer.GetCString()});
    // The title may have changed, so the checksum is recomputed.
    UpdateNameChecksum();
    m_audioSize = kAudioSizeUnknown;
}

void ITunesSong::SetPlayData(uint32_t playedCount, uint64_t playedDate, uint32_t rating) {
    m_playedCount = playedCount;
    m_playedDate = playedDate;
    m_rating = rating;
}

ITunesTrackBinding* ITunesSong::GetTrack(int index) const {
    return m_bindings.At(index);
}

void ITunesSong::AddTrack(std::unique_ptr<ITunesTrackBinding> binding) {
    m_bindings.Add(std::move(binding));
}

void ITunesSong::RemoveTrack(int index) {
    m_bindings.RemoveAt(index);
}

void ITunesSong::RemoveAllTracks() {
    m_bindings.Clear();
}

void ITunesSong::UpdateNameChecksum() {
    m_record.nameChecksum = NameChecksum(TextOf(kTitle));
}

int ITunesSong::FirstTrack(ITunesTrackObject*& track) const {
    // A song with no bound track cannot reach the application and gets kErrorInvalidElement; a
    // binding that holds no track gives kErrorITunesCall.
    if (m_bindings.Empty())
        return kErrorInvalidElement;
    track = m_bindings.At(0)->track.get();
    return track ? 0 : kErrorITunesCall;
}

int ITunesSong::GetText(ITunesTrackProperty property, Text index, AString& out, uint32_t refresh,
                        int exceptionCode) {
    if (refresh) {
        ITunesTrackObject* track = nullptr;
        if (const int result = FirstTrack(track))
            return result;
        AString value;
        try {
            // Any nonzero status from the track becomes kErrorITunesCall. Only a thrown exception
            // gets the caller's exceptionCode, for example kErrorSongGetAlbum from GetAlbum.
            if (track->GetText(property, value) != 0)
                return kErrorITunesCall;
        } catch (...) {
            return exceptionCode;
        }
        value.Trim();
        // The trimmed value replaces the cached text, so out receives the refreshed value.
        m_texts.Set(index, value.GetCString());
    }
    out = AString(m_texts.Get(index));
    return 0;
}

int ITunesSong::GetNumber(ITunesTrackProperty property, uint32_t& field, uint32_t& out, uint32_t refresh,
                          int exceptionCode) {
    if (refresh) {
        ITunesTrackObject* track = nullptr;
        if (const int result = FirstTrack(track))
            return result;
        int32_t value = 0;
        try {
            if (track->GetNumber(property, value) != 0)
                return kErrorITunesCall;
        } catch (...) {
            return exceptionCode;
        }
        // A negative int32 keeps its bit pattern, so -1 is stored as 4,294,967,295.
        field = static_cast<uint32_t>(value);
    }
    out = field;
    return 0;
}

int ITunesSong::SetText(ITunesTrackProperty property, Text index, AString value, uint32_t writeThrough) {
    // Without writeThrough only the cache changes, and the value is trimmed before it is stored.
    if (!writeThrough) {
        value.Trim();
        m_texts.Set(index, value.GetCString());
        return 0;
    }
    ITunesTrackObject* track = nullptr;
    if (const int result = FirstTrack(track))
        return result;
    try {
        if (track->SetText(property, value) != 0)
            return kErrorITunesCall;
    } catch (...) {
        return kErrorITunesCall;
    }
    // The cache is updated only after the track accepted the value, so a failed write leaves the
    // cached text as it was.
    m_texts.Set(index, value.GetCString());
    return 0;
}

int ITunesSong::SetNumber(ITunesTrackProperty property, uint32_t& field, uint32_t value,
                          uint32_t writeThrough) {
    if (writeThrough) {
        ITunesTrackObject* track = nullptr;
        if (const int result = FirstTrack(track))
            return result;
        try {
            // Values above INT32_MAX reach the track as negative numbers, so 4,294,967,295 becomes
            // -1.
            if (track->SetNumber(property, static_cast<int32_t>(value)) != 0)
                return kErrorITunesCall;
        } catch (...) {
            return kErrorITunesCall;
        }
    }
    // Reached only when no write was requested or the write succeeded.
    field = value;
    return 0;
}

int ITunesSong::GetName(AString& out, uint32_t refresh) {
    const int result = GetText(ITunesTrackProperty::Name, kTitle, out, refresh, kErrorSongGetName);
    // The checksum changes only when the title was actually refreshed from the track.
    if (result == 0 && refresh)
        UpdateNameChecksum();
    return result;
}

int ITunesSong::GetAlbum(AString& out, uint32_t refresh) {
    return GetText(ITunesTrackProperty::Album, kAlbum, out, refresh, kErrorSongGetAlbum);
}

int ITunesSong::GetArtist(AString& out, uint32_t refresh) {
    return GetText(ITunesTrackProperty::Artist, kArtist, out, refresh, kErrorSongGetArtist);
}

int ITunesSong::GetGenre(AString& out, uint32_t refresh) {
    return GetText(ITunesTrackProperty::Genre, kGenre, out, refresh, kErrorSongGetGenre);
}

int ITunesSong::GetBitRate(uint32_t& out, uint32_t refresh) {
    return GetNumber(ITunesTrackProperty::BitRate, m_record.bitRate, out, refresh, kErrorSongGetBitRate);
}

int ITunesSong::GetDuration(uint32_t& out, uint32_t refresh) {
    return GetNumber(ITunesTrackProperty::Duration, m_record.duration, out, refresh, kErrorSongGetDuration);
}

int ITunesSong::GetSize(uint32_t& out, uint32_t refresh) {
    // When the bound track is an ITunesAppTrack, sizes above INT32_MAX arrive clamped to that
    // value.
    return GetNumber(ITunesTrackProperty::Size, m_record.fileSize, out, refresh, kErrorSongGetSize);
}

int ITunesSong::SetName(AString name, uint32_t writeThrough) {
    const int result = SetText(ITunesTrackProperty::Name, kTitle, std::move(name), writeThrough);
    // A successful set changes the title, whether local or written through, so the checksum
    // follows it.
    if (result == 0)
        UpdateNameChecksum();
    return result;
}

int ITunesSong::SetAlbum(AString album, uint32_t writeThrough) {
    return SetText(ITunesTrackProperty::Album, kAlbum, std::move(album), writeThrough);
}

int ITunesSong::SetArtist(AString artist, uint32_t writeThrough) {
    return SetText(ITunesTrackProperty::Artist, kArtist, std::move(artist), writeThrough);
}

int ITunesSong::SetGenre(AString genre, uint32_t writeThrough) {
    return SetText(ITunesTrackProperty::Genre, kGenre, std::move(genre), writeThrough);
}

int ITunesSong::SetComposer(AString composer, uint32_t writeThrough) {
    return SetText(ITunesTrackProperty::Composer, kComposer, std::move(composer), writeThrough);
}

int ITunesSong::SetTrackNumber(uint32_t trackNumber, uint32_t writeThrough) {
    return SetNumber(ITunesTrackProperty::TrackNumber, m_record.trackNumber, trackNumber, writeThrough);
}

int ITunesSong::SetYear(uint32_t year, uint32_t writeThrough) {
    return SetNumber(ITunesTrackProperty::Year, m_record.year, year, writeThrough);
}

int ITunesSong::GetArtworkCount(int& count) {
    ITunesTrackObject* track = nullptr;
    // Artwork is counted on the first bound track only.
    if (const int result = FirstTrack(track))
        return result;
    int32_t items = 0;
    try {
        if (track->GetArtworkCount(items) != 0)
            return kErrorITunesCall;
    } catch (...) {
        return kErrorITunesCall;
    }
    // count is written only when the track reported success.
    count = items;
    return 0;
}

int ITunesSong::SaveArtwork(int index, std::vector<uint8_t>& buffer) {
    // Cleared first, so a failure or an out-of-range index leaves the buffer empty.
    buffer.clear();
    int count = 0;
    if (const int result = GetArtworkCount(count))
        return result;
    // An index out of range is not an error: it returns 0 with an empty buffer. For example, index
    // 2 with 2 items does this.
    if (index < 0 || count <= index)
        return 0;
    AString path;
    nativefiles::FileDescriptor claim;
    if (const int result = CreateArtworkFile(path, claim))
        return result;
    // Declared after claim, so the file is removed before the claim closes. ReadWholeFile's result
    // is computed before either destructor runs.
    const FileRemover remover(path);
    try {
        // The zero-based index is passed plus one, so index 0 asks for item 1.
        if (m_bindings.At(0)->track->SaveArtworkToFile(index + 1, path) != 0)
            return kErrorITunesCall;
    } catch (...) {
        return kErrorITunesCall;
    }
    return ReadWholeFile(path, buffer);
}

uint64_t ITunesSong::GetAudioSize() {
    // The file is measured on first use, and the result is cached until SetPath, SetTexts or Load
    // resets it.
    if (m_audioSize == kAudioSizeUnknown)
        m_audioSize = AudioDataSizeOf(GetPath());
    return m_audioSize;
}

AString ITunesSong::BuildEntry(const EntryLayout& layout, bool withID) {
    std::u16string entry;
    const Texts::Views texts = m_texts.Read();
    // The audio size is passed as a callable, so the file is measured only if AppendEntryText
    // calls it.
    AppendEntryText(entry,
                    {texts.Get(kGenre), texts.Get(kArtist), texts.Get(kAlbum), m_record.trackNumber,
                     texts.Get(kTitle), texts.Get(kExtension), [this] { return GetAudioSize(); }},
                    layout);
    if (withID)
        AppendEntryId(entry, static_cast<int32_t>(m_record.databaseID));
    return AString(std::move(entry));
}

// The field order here is the saved format, and Read below consumes the same fields in the same
// order.
int ITunesSong::Record::Write(AFile& stream, const Texts& texts) const {
    using namespace recordio;
    AString text;
    const auto writeTexts = [&](std::initializer_list<Text> indices) {
        for (const Text index : indices) {
            text = AString(texts.Get(index));
            if (const int result = text.Serialize(stream))
                return result;
        }
        return 0;
    };
    // The version word comes first, so that Read can reject an unknown layout before it reads any
    // field.
    if (const int result = WriteU32(stream, kVersion))
        return result;
    if (const int result = writeTexts({kTitle, kAlbum, kArtist, kGenre, kComposer}))
        return result;
    for (const uint32_t word : {trackNumber, year, bitRate, duration, fileSize}) {
        if (const int result = WriteU32(stream, word))
            return result;
    }
    if (const int result = WriteU64(stream, modTime))
        return result;
    if (const int result = writeTexts({kPath, kExtension}))
        return result;
    if (const int result = WriteU32(stream, nameChecksum))
        return result;
    return WriteU32(stream, databaseID);
}

// Fills this record and texts field by field; a failure stops at the first bad field and returns
// that error.
int ITunesSong::Record::Read(AFile& stream, SavedTexts& texts) {
    using namespace recordio;
    const auto readTexts = [&](std::initializer_list<Text> indices) {
        for (const Text index : indices) {
            if (const int result = texts[index].Load(stream))
                return result;
        }
        return 0;
    };
    if (const int result = ReadVersion(stream, kVersion))
        return result;
    if (const int result = readTexts({kTitle, kAlbum, kArtist, kGenre, kComposer}))
        return result;
    for (uint32_t* word : {&trackNumber, &year, &bitRate, &duration, &fileSize}) {
        if (const int result = ReadU32(stream, *word))
            return result;
    }
    if (const int result = ReadU64(stream, modTime))
        return result;
    if (const int result = readTexts({kPath, kExtension}))
        return result;
    if (const int result = ReadU32(stream, nameChecksum))
        return result;
    return ReadU32(stream, databaseID);
}

int ITunesSong::Serialize(AFile& stream) const {
    return m_record.Write(stream, m_texts);
}

int ITunesSong::Load(AFile& stream) {
    // Reading into locals means a failed read leaves this song unchanged.
    Record loaded;
    SavedTexts texts;
    if (const int result = loaded.Read(stream, texts))
        return result;
    m_record = loaded;
    // The play data is not saved: the comment and equalizer stay.
    const Texts::Views kept = m_texts.Read();
    m_texts = Texts({texts[kTitle].GetCString(), texts[kAlbum].GetCString(), texts[kArtist].GetCString(),
                     texts[kGenre].GetCString(), texts[kComposer].GetCString(), texts[kPath].GetCString(),
                     texts[kExtension].GetCString(), kept.Get(kComment), kept.Get(kEqualizer)});
    // The loaded path may name a different file, so the cached audio size is dropped.
    m_audioSize = kAudioSizeUnknown;
    // Bindings to application tracks are not saved, so a loaded song starts with none.
    RemoveAllTracks();
    return 0;
}

#pragma once
// The record of one song on the iTunes side (the local library, an iPod seen through iTunes, and, by
// its saved form, the library of another computer). Each field has a local copy; getters can refresh it
// from the first bound track and setters can write through to that track.

#include "foundation/AString.h"
#include "library/entries/EntryText.h"
#include "library/itunes/ITunesTrackBindings.h"
#include "library/itunes/PackedTexts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AFile;

class ITunesSong {
public:
    static constexpr uint32_t kVersion = 0x00100000;

    ITunesSong();
    ITunesSong(const ITunesSong&) = delete;
    ITunesSong& operator=(const ITunesSong&) = delete;
    ~ITunesSong();

    AString GetPath() const { return TextOf(kPath); }
    // Also sets the extension: the text after the last '.' of the file name, empty when there is none.
    void SetPath(AString path);
    // A new song's texts as the music application gives them, set at once (each set alone builds the
    // song's block of texts anew); the tag texts are trimmed as their setters trim them.
    struct DescribedTexts {
        AString name;
        AString album;
        AString artist;
        AString genre;
        AString composer;
        AString path;
        AString comment;
        AString equalizer;
    };
    void SetTexts(DescribedTexts texts);
    AString GetExtension() const { return TextOf(kExtension); }
    uint32_t GetDatabaseID() const { return m_record.databaseID; }
    void SetDatabaseID(uint32_t id) { m_record.databaseID = id; }
    uint32_t GetNameChecksum() const { return m_record.nameChecksum; }
    void SetBitRate(uint32_t bitRate) { m_record.bitRate = bitRate; }
    void SetDuration(uint32_t seconds) { m_record.duration = seconds; }
    void SetSize(uint32_t size) { m_record.fileSize = size; }
    void SetModTime(uint64_t macTime) { m_record.modTime = macTime; }
    uint64_t GetModTime() const { return m_record.modTime; }
    AString GetComposer() const { return TextOf(kComposer); }
    uint32_t GetTrackNumber() const { return m_record.trackNumber; }
    uint32_t GetYear() const { return m_record.year; }

    // The play data that the iTunes client fills when it loads a track; not saved.
    void SetPlayData(uint32_t playedCount, uint64_t playedDate, uint32_t rating);
    uint32_t GetPlayedCount() const { return m_playedCount; }
    uint64_t GetPlayedDate() const { return m_playedDate; }
    uint32_t GetRating() const { return m_rating; }
    AString GetComment() const { return TextOf(kComment); }
    void SetComment(const AString& comment) { m_texts.Set(kComment, comment.GetCString()); }
    AString GetEqualizer() const { return TextOf(kEqualizer); }
    void SetEqualizer(const AString& equalizer) { m_texts.Set(kEqualizer, equalizer.GetCString()); }

    int GetTrackCount() const { return m_bindings.Count(); }
    // Null for an index outside the list.
    ITunesTrackBinding* GetTrack(int index) const;
    // The song takes the binding.
    void AddTrack(std::unique_ptr<ITunesTrackBinding> binding);
    // Releases the binding's track reference and frees it.
    void RemoveTrack(int index);

    // With `refresh`, the property is read from the first bound track into the local field first.
    int GetName(AString& out, uint32_t refresh);
    int GetAlbum(AString& out, uint32_t refresh);
    int GetArtist(AString& out, uint32_t refresh);
    int GetGenre(AString& out, uint32_t refresh);
    int GetBitRate(uint32_t& out, uint32_t refresh);
    int GetDuration(uint32_t& out, uint32_t refresh);
    int GetSize(uint32_t& out, uint32_t refresh);

    // With `writeThrough`, the first bound track takes the value first; the local field changes only
    // once the track accepted it.
    int SetName(AString name, uint32_t writeThrough);
    int SetAlbum(AString album, uint32_t writeThrough);
    int SetArtist(AString artist, uint32_t writeThrough);
    int SetGenre(AString genre, uint32_t writeThrough);
    int SetComposer(AString composer, uint32_t writeThrough);
    int SetTrackNumber(uint32_t trackNumber, uint32_t writeThrough);
    int SetYear(uint32_t year, uint32_t writeThrough);

    int GetArtworkCount(int& count);
    // The bytes of artwork `index` (from 0) of the first bound track; empty when there is no such one.
    int SaveArtwork(int index, std::vector<uint8_t>& buffer);

    // The song's entry text in the layout, with the "?" + database id tail when asked. The file is read
    // for its audio size only when nothing else names the song, and only once for its path.
    AString BuildEntry(const EntryLayout& layout, bool withID);

    int Serialize(AFile& stream) const;
    // All or nothing: a failed load leaves the record as it was. A loaded song is bound to nothing.
    int Load(AFile& stream);

private:
    // The song's texts, all in one block. The saved ones come first, in the order they are saved;
    // the name is the title.
    enum Text : size_t {
        kTitle,
        kAlbum,
        kArtist,
        kGenre,
        kComposer,
        kPath,
        kExtension,
        kComment,
        kEqualizer,
        kTextCount
    };
    static constexpr size_t kSavedTextCount = kComment;
    static constexpr uint64_t kAudioSizeUnknown = UINT64_MAX;
    using Texts = PackedTexts<kTextCount>;
    using SavedTexts = std::array<AString, kSavedTextCount>;

    // The numbers a song keeps, declared in the order they are saved; the saved texts lie among them.
    struct Record {
        uint32_t trackNumber = 0;
        uint32_t year = 0;
        uint32_t bitRate = 0;  // kbit/s
        uint32_t duration = 0; // whole seconds
        uint32_t fileSize = 0; // low 32 bits
        uint64_t modTime = 0;  // Mac time
        uint32_t nameChecksum = 0;
        uint32_t databaseID = 0;

        int Write(AFile& stream, const Texts& texts) const;
        int Read(AFile& stream, SavedTexts& texts);
    };

    AString TextOf(Text index) const { return AString(m_texts.Get(index)); }
    int GetText(ITunesTrackProperty property, Text index, AString& out, uint32_t refresh, int exceptionCode);
    int GetNumber(ITunesTrackProperty property, uint32_t& field, uint32_t& out, uint32_t refresh,
                  int exceptionCode);
    int SetText(ITunesTrackProperty property, Text index, AString value, uint32_t writeThrough);
    int SetNumber(ITunesTrackProperty property, uint32_t& field, uint32_t value, uint32_t writeThrough);
    // The track of the first binding, or the code that its absence gives.
    int FirstTrack(ITunesTrackObject*& track) const;
    void UpdateNameChecksum();
    uint64_t GetAudioSize();
    void RemoveAllTracks();

    Record m_record;
    Texts m_texts;
    uint64_t m_audioSize = kAudioSizeUnknown;
    ITunesTrackBindings m_bindings;
    uint64_t m_playedDate = 0;
    uint32_t m_playedCount = 0;
    uint32_t m_rating = 0;
};

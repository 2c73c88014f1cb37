/*
 * Song lists backed by a music-application client, either the whole source or one playlist kept
 * from it. Nearly every lookup goes through m_client; when m_keptPlayList is set, counts, entries,
 * removals and adds go to that playlist instead of the client's whole song list. Both playlist
 * pointers belong to the client, so FindPlayList and DropClient must run whenever the client is
 * replaced. Changes with no usable client of the list go to a temporary client connected for the
 * one call. The saved record holds the client itself, so a loaded list works without reconnecting.
 */
#include "library/songlists/ADirTunesSource.h"

#include "foundation/AFile.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/EntryText.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesPlayList.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/songlists/AddFileSongInfo.h"

namespace {

// Presence word in the record, written before the client's own data; LoadClientRecord rejects any
// other value as a bad version.
constexpr uint32_t kNoClient = 0;
constexpr uint32_t kWithClient = 1;

} // namespace

ADirTunesSource::ADirTunesSource(AProgress* progress) : ADirSong(progress) {}

ADirTunesSource::~ADirTunesSource() = default;

int ADirTunesSource::ConnectClient(ITunes& client) const {
    // Only an unreadable library file is logged here; every other connect error goes back to the
    // caller unlogged.
    const int result = client.Connect();
    if (result == kErrorLibraryUnreadable)
        m_progress->LogError(result, AString("Reading the library file "), ITunes::LibraryProblem());
    return result;
}

void ADirTunesSource::DropClient() {
    // Both playlist pointers point into the client's playlists, so they are cleared before the
    // client is destroyed and never dangle.
    m_keptPlayList = nullptr;
    m_secondPlayList = nullptr;
    m_client.reset();
}

void ADirTunesSource::FindPlayList() {
    m_keptPlayList = nullptr;
    // An empty name, or no client, leaves the list covering the whole source.
    if (m_playListName.IsEmpty() || !m_client)
        return;
    for (int i = 0; i < m_client->GetPlayListCount(); ++i) {
        ITunesPlayList* playList = m_client->GetPlayList(i);
        AString name;
        playList->GetName(name, 0);
        // The match is exact and case-sensitive, and the first playlist with the name wins;
        // IsPlayListReadOnly matches names ignoring case.
        if (name == m_playListName) {
            m_keptPlayList = playList;
            // Entries built from the playlist's songs then use this list's folder layout.
            m_keptPlayList->SetFolderLayout(m_layout);
            return;
        }
    }
}

// --- The entries ---

int ADirTunesSource::GetCount() const {
    if (m_keptPlayList)
        return m_keptPlayList->GetEntryCount();
    return m_client ? m_client->GetSongCount() : 0;
}

void ADirTunesSource::Sort(uint32_t ascending) {
    // The client's entries are sorted even when a playlist is kept, so GetKeptEntry's texts stay
    // sorted for the whole source.
    if (m_keptPlayList)
        m_keptPlayList->SortSongs(ascending);
    if (m_client)
        m_client->SortEntries(ascending != 0);
}

const AString* ADirTunesSource::GetEntry(int index) {
    if (!m_client || !IsValidIndex(index, GetCount()))
        return nullptr;
    ITunesSong* song = m_keptPlayList ? m_keptPlayList->GetEntry(index) : m_client->GetSongAt(index);
    // The entry is rebuilt on every call into one shared buffer, so the returned pointer's text
    // changes with the next GetEntry.
    m_entryBuffer = song ? song->BuildEntry(m_layout, true) : AString();
    return &m_entryBuffer;
}

std::u16string_view ADirTunesSource::GetKeptEntry(int index) {
    // Kept texts exist only for the whole source; with a kept playlist the view is empty.
    return m_keptPlayList || !m_client ? std::u16string_view() : m_client->GetEntryText(index);
}

ITunesSong* ADirTunesSource::SongOfID(const AString& entry) const {
    return m_client ? m_client->FindSong(ITunes::DatabaseIDOfEntry(entry)) : nullptr;
}

ITunesSong* ADirTunesSource::FindEntrySong(const AString& entry, bool byID) const {
    if (!m_client)
        return nullptr;
    if (byID)
        return SongOfID(entry);
    // Lookup by text strips the list's root first, since the client knows entries relative to it.
    return m_client->FindSongByEntry(EntryBelowRoot(entry, m_rootPath));
}

bool ADirTunesSource::InKeptPlayList(const ITunesSong& song, bool byPlayListID) const {
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        const ITunesTrackBinding& binding = *song.GetTrack(i);
        // A song is in the playlist when one of its track bindings belongs to that playlist
        // object, or, when asked, carries its playlist id.
        if (binding.owner == m_keptPlayList ||
            (byPlayListID && binding.playListID == m_keptPlayList->GetID()))
            return true;
    }
    return false;
}

int ADirTunesSource::GetFullPath(const AString& entry, AString& out, uint32_t byID) {
    const ITunesSong* song = FindEntrySong(entry, byID != 0);
    // Membership is checked by binding only, so a song of the library that is not in the kept
    // playlist is treated as missing.
    if (!song || (m_keptPlayList && !InKeptPlayList(*song, false)))
        return kErrorEndOfStream;
    out = song->GetPath();
    return out.IsEmpty() ? kErrorEndOfStream : 0;
}

uint64_t ADirTunesSource::GetFileDate(const AString& entry) {
    AString path;
    // Any lookup failure gives 0 instead of an error code.
    return GetFullPath(entry, path, 0) == 0 ? GetFileModTime(path) : 0;
}

int ADirTunesSource::AddFile(const AString& entry, AddFileSongInfo& info) {
    // Found by entry text, not by id; only bit rate and duration are filled in.
    ITunesSong* song = FindEntrySong(entry, false);
    if (!song || (m_keptPlayList && !InKeptPlayList(*song, false)))
        return kErrorEndOfStream;
    song->GetBitRate(info.bitRate, 0);
    song->GetDuration(info.duration, 0);
    return 0;
}

int ADirTunesSource::TakeEntry(ADir& from, int index) {
    auto* other = dynamic_cast<ADirTunesSource*>(&from);
    // Only lists of the same kind that both cover the whole source can pass songs between them.
    if (!other || other->GetType() != GetType() || other->m_keptPlayList || m_keptPlayList)
        return kErrorNotSupported;
    const ITunesSong* song = other->m_client ? other->m_client->GetSongAt(index) : nullptr;
    if (!song)
        return kErrorInvalidElement;
    // A list with no client gets a new, unconnected one to take the song.
    if (!m_client)
        m_client = NewClient();
    return m_client->TakeSong(*song);
}

int ADirTunesSource::RemoveEntry(int index, uint32_t deleteFile, uint32_t skip) {
    if (!m_client || !IsValidIndex(index, GetCount()))
        return kErrorInvalidElement;
    int result = 0;
    if (deleteFile) {
        // Root plus entry rebuilds the full entry text, which ends in the song's id, so DeleteFile
        // is asked to look it up by id.
        AString path = m_rootPath;
        path.AppendPath(*GetEntry(index));
        result = DeleteFile(path, 1, skip);
    }
    // The entry leaves the list even when deleting the file failed; that failure is still
    // returned.
    if (m_keptPlayList)
        m_keptPlayList->RemoveEntry(index);
    else
        m_client->RemoveEntry(index);
    return result;
}

int ADirTunesSource::DeleteEntrySong(const AString& entry, uint32_t byID, uint32_t skip, bool deleteFile,
                                     bool byPlayListID) {
    ITunesSong* song = FindEntrySong(entry, byID != 0);
    if (!song)
        return kErrorEndOfStream;
    if (m_keptPlayList) {
        if (!InKeptPlayList(*song, byPlayListID))
            return kErrorEndOfStream;
        return m_keptPlayList->DeleteSong(song, 1, 1, byPlayListID ? m_client.get() : nullptr);
    }
    const AString path = song->GetPath();
    if (deleteFile && !path.IsEmpty() && ::FileExists(path)) {
        // A failed file delete stops here, so the song never leaves the library while its file
        // remains.
        if (const int result = ADir::DeleteFile(path, byID, skip))
            return result;
    }
    return m_client->DeleteSong(static_cast<int32_t>(song->GetDatabaseID()), true);
}

int ADirTunesSource::ResetAddState() {
    // Nothing to reconnect or reset beyond the added-song bookkeeping, so this always succeeds.
    ClearAdded();
    return 0;
}

// --- Song information ---

int ADirTunesSource::SaveArtwork(const AString& entry, int index, std::vector<uint8_t>& data) {
    ITunesSong* song = SongOfID(entry);
    return song ? song->SaveArtwork(index, data) : kErrorEndOfStream;
}

int ADirTunesSource::GetArtworkCount(const AString& entry, int& count) {
    ITunesSong* song = SongOfID(entry);
    return song ? song->GetArtworkCount(count) : kErrorEndOfStream;
}

int ADirTunesSource::GetBitRate(const AString& entry) {
    uint32_t bitRate = 0;
    if (ITunesSong* song = SongOfID(entry))
        song->GetBitRate(bitRate, 0);
    return static_cast<int>(bitRate);
}

int ADirTunesSource::GetDuration(const AString& entry) {
    uint32_t duration = 0;
    if (ITunesSong* song = SongOfID(entry))
        song->GetDuration(duration, 0);
    return static_cast<int>(duration);
}

// --- Playlists ---

int ADirTunesSource::WithClient(const std::function<int(ITunes&)>& use) {
    // The temporary client lives only for this call and is destroyed on return, together with
    // anything it loaded.
    if (ITunes* client = ClientForChanges())
        return use(*client);
    std::unique_ptr<ITunes> temporary;
    if (const int result = ConnectTemporaryClient(temporary))
        return result;
    return use(*temporary);
}

int ADirTunesSource::CreatePlayList(const AString& name) {
    return WithClient([&](ITunes& client) { return client.CreatePlayList(name); });
}

int ADirTunesSource::DeletePlayList(const AString& name) {
    return WithClient([&](ITunes& client) { return client.DeletePlayListByName(name); });
}

int ADirTunesSource::IsPlayListReadOnly() {
    if (m_playListName.IsEmpty())
        return 0;
    std::unique_ptr<ITunes> client;
    // Failing to connect or to load playlists, and an unknown name, all read as writable (0).
    if (ConnectTemporaryClient(client) != 0 || client->LoadPlayLists(false) != 0)
        return 0;
    for (int i = 0; i < client->GetPlayListCount(); ++i) {
        ITunesPlayList* playList = client->GetPlayList(i);
        AString name;
        playList->GetName(name, 0);
        if (name.CompareNoCase(m_playListName) == 0)
            return ITunesPlayList::AccessOf(playList->GetKind()) == ITunesPlayList::kReadWrite ? 0 : 1;
    }
    return 0;
}

// Names are appended; the vector is not cleared first.
int ADirTunesSource::GetPlayListNames(std::vector<AString>& names, uint32_t withLibrary, uint32_t userOnly) {
    std::unique_ptr<ITunes> client;
    if (const int result = ConnectTemporaryClient(client))
        return result;
    if (const int result = client->LoadPlayLists(false))
        return result;
    const AString library = GetLibraryPlayListName();
    for (int i = 0; i < client->GetPlayListCount(); ++i) {
        ITunesPlayList* playList = client->GetPlayList(i);
        AString name;
        playList->GetName(name, 0);
        // The library's own playlist is matched by exact name against GetLibraryPlayListName.
        if ((userOnly && playList->GetKind() != ITunesPlayList::kUser) || (!withLibrary && name == library))
            continue;
        names.push_back(name);
    }
    return 0;
}

int ADirTunesSource::SaveDatabase() {
    AString problem;
    const int result = ITunes::SaveLibrary(problem);
    // The outcome is passed to the log together with the problem text that SaveLibrary filled in.
    m_progress->LogError(result, AString("Writing the library file "), problem);
    return result;
}

// --- Adding songs ---

int ADirTunesSource::AddToSecondPlayList(ITunesSong* song) {
    // With no second playlist, or when the add succeeds, nothing is reported.
    if (!m_secondPlayList || m_secondPlayList->AddSongToPlayList(song) == 0)
        return 0;
    AString line = AString("Error: ") + AString::FromInt(kErrorLastSyncPlayList);
    GetErrorText(line, kErrorLastSyncPlayList);
    // The failure is shown as an error line through the progress; the song stays in the library
    // and in the kept playlist.
    m_progress->SetPos(-1.0, nullptr, nullptr, &line, m_logTime != 0);
    return kErrorLastSyncPlayList;
}

int ADirTunesSource::AddTrack(const AString& path, const AString* key, bool heldCounts, ITunesSong*& song) {
    song = nullptr;
    if (!m_client)
        return kErrorNotConnected;
    const int added = m_client->AddFile(path, key, song);
    // An add error passes straight through unless held files count, the error is kErrorDuplicate
    // and the client named the song.
    if (added != 0 && (!heldCounts || added != kErrorDuplicate || !song))
        return added;
    if (m_keptPlayList) {
        // When the kept playlist refuses the song, a song this call just created is deleted again,
        // so no half-added track remains.
        if (const int result = m_keptPlayList->AddSongToPlayList(song)) {
            ForgetNewSong(added, song);
            return result;
        }
    }
    // Reached only when the track is in the library and in any kept playlist; the second
    // playlist's result is returned.
    ClearAdded();
    return AddToSecondPlayList(song);
}

// An add that fails leaves no new track behind: its caller takes the file away again. A song the
// source held before stays.
void ADirTunesSource::ForgetNewSong(int added, ITunesSong*& song) {
    // added == 0 marks a song this call created; a duplicate found through kErrorDuplicate existed
    // before and is kept.
    if (added == 0 && song)
        m_client->DeleteSong(static_cast<int32_t>(song->GetDatabaseID()), true);
    song = nullptr;
}

int ADirTunesSource::AddSongFile(const AString& path) {
    if (!m_client)
        return kErrorNotConnected;
    ITunesSong* song = nullptr;
    const int added = m_client->AddFile(path, nullptr, song);
    // A file already held (kErrorDuplicate) still goes on so it can join the kept playlist.
    if (added != 0 && added != kErrorDuplicate)
        return added;
    // Without a kept playlist, or without a named song, the client's result (0 or kErrorDuplicate)
    // is returned as it is.
    if (!m_keptPlayList || !song)
        return added;
    return m_keptPlayList->AddSongToPlayList(song);
}

// --- The record ---

int ADirTunesSource::SaveClientRecord(AFile& stream, uint32_t flag, uint32_t word) {
    using namespace recordio;
    // Fields are written in the order LoadClientRecord reads them; changing one side alone breaks
    // existing records.
    if (const int result = WriteU32(stream, word))
        return result;
    if (const int result = ADirSong::Save(stream, flag))
        return result;
    if (const int result = m_entryBuffer.Serialize(stream))
        return result;
    if (const int result = m_playListName.Serialize(stream))
        return result;
    if (const int result = WriteU32(stream, m_client ? kWithClient : kNoClient))
        return result;
    return m_client ? m_client->Serialize(stream) : 0;
}

int ADirTunesSource::LoadClientRecord(AFile& stream, uint32_t flag, uint32_t word) {
    using namespace recordio;
    if (const int result = ReadVersion(stream, word))
        return result;
    // Cleared before anything is read, so a record that fails partway leaves the list reading the
    // whole client, not a stale playlist.
    m_keptPlayList = nullptr;
    if (const int result = ADirSong::Load(stream, flag))
        return result;
    if (const int result = m_entryBuffer.Load(stream))
        return result;
    if (const int result = m_playListName.Load(stream))
        return result;
    uint32_t present = 0;
    if (const int result = ReadU32(stream, present))
        return result;
    if (present != kNoClient && present != kWithClient)
        return kErrorVersion;
    // The old client goes only after the fixed fields loaded; a record without a client leaves the
    // list with none.
    DropClient();
    if (present == kNoClient)
        return 0;
    m_client = NewClient();
    if (const int result = m_client->Load(stream))
        return result;
    // The loaded client has new playlist objects, so the kept playlist is looked up again by its
    // saved name.
    FindPlayList();
    return 0;
}

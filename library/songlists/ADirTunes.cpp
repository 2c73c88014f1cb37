/*
 * Serves a song list from an iTunes library through an ITunes client. ReadDirectory makes or
 * reuses the client, connects it, and reloads the whole library or one playlist; it then reads the
 * music folder, the playlist and the version. Entries are resolved to songs by id for keys, fields
 * and play data updates, and the updates need a connected client. GetMusicFolderPath places new
 * files in the music folder by choosing a name, claiming it and copying into it, trying again when
 * another add took the name. AddSong then gives the file to the library and removes any copy the
 * library refused.
 */
#include "library/songlists/ADirTunes.h"

#include "foundation/CopyWithProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/entries/FileNameRule.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/itunes/MusicFolder.h"
#include "library/itunes/ReadTunesPrefs.h"
#include "library/songlists/MusicFolderClaim.h"
#include "library/songlists/PodRemovedFiles.h"
#include "library/tags/SongFields.h"
#include "platform/files/PathSeparator.h"

namespace {

// Each look that finds its chosen name taken by another add chooses again; only adds without end
// beating every look could use them all.
constexpr int kMaxNameLooks = 1000;

// The music folder joined with what follows the folder named `marker` in a remote path ("/" or "\"
// around it), in native form; false when the path holds no such folder.
bool PathAfterFolder(const AString& musicFolder, const AString& source, const char* marker,
                     AString& candidate) {
    // "/" is tried before "\", and the first occurrence of the folder in either form decides. For
    // "//host/iTunes/iTunes Music/A/b.mp3" and "iTunes Music", the rest is "A/b.mp3", which
    // becomes the music folder plus A and b.mp3 with native separators.
    for (const char16_t separator : {u'/', u'\\'}) {
        AString level;
        level += separator;
        level += marker;
        level += separator;
        const int found = source.Find(level, 0, true);
        if (found < 0)
            continue;
        AString rest = source.Mid(found + level.GetLength());
        rest.Replace(u'\\', kPathSeparator);
        rest.Replace(u'/', kPathSeparator);
        candidate = musicFolder;
        candidate.AppendPath(rest);
        return true;
    }
    return false;
}

// A song of another computer that already lies in this music folder (the same file by size and time).
bool FindPlacedCopy(const AString& musicFolder, const AString& source, AString& target) {
    AString candidate;
    // "iTunes Music" goes first because "/iTunes/" would match the parent folder in a path like
    // the one above and leave "iTunes Music" in the rest.
    bool found = PathAfterFolder(musicFolder, source, "iTunes Music", candidate) && FileExists(candidate);
    if (!found)
        found = PathAfterFolder(musicFolder, source, "iTunes", candidate) && FileExists(candidate);
    // A candidate is used only when it exists and matches the source file.
    if (!found || !FilesMatch(source, candidate))
        return false;
    target = candidate;
    return true;
}

} // namespace

ADirTunes::ADirTunes(AProgress* progress) : ADirTunesSource(progress) {
    m_removedFilesFolder = LibraryRemovedFilesBase();
    AString account;
    // When the preferences cannot be read, the allowed IDs are left as they were; otherwise the
    // account is framed by colons.
    if (ReadTunesPrefs(account) == 0)
        m_allowedAppleIDs = AString(":") + account + ":";
    m_rootPath = kRootMarker;
}

ADirTunes::~ADirTunes() = default;

void ADirTunes::Clear() {
    DropClient();
}

int ADirTunes::Open(const AString* path, uint32_t, const CancelCallback& callback) {
    if (path)
        SetRootPath(*path);
    // Clear drops the client, so an Open always reads with a new one.
    Clear();
    return ReadDirectory(callback, 0);
}

bool ADirTunes::IsLimitedToPlayList() const {
    // An empty name, or the library's own name, means the whole library.
    return !m_playListName.IsEmpty() && m_playListName != GetLibraryPlayListName();
}

// A name that no playlist has is an error: an empty list, or the whole library, would make a sync
// delete or copy songs that the user never chose.
int ADirTunes::ReadDirectory(const CancelCallback& callback, uint32_t keepClient) {
    // The playlist records are made anew: none kept from before may be pointed to.
    m_keptPlayList = nullptr;
    m_secondPlayList = nullptr;
    // The client is kept only when asked for and when one exists; otherwise a new one replaces it.
    if (!keepClient || !m_client) {
        DropClient();
        m_client = NewClient();
    }
    // The folder layout is handed to the client before connecting.
    m_client->SetFolderLayout(m_layout);
    if (const int result = ConnectClient(*m_client))
        return result;
    const bool limited = IsLimitedToPlayList();
    // Only a limited read passes a playlist name.
    if (const int result =
            m_client->Reload(limited, limited ? m_playListName : AString(), &m_filters, callback, m_progress))
        return result;
    // The music folder and the playlist are read only after a reload succeeds.
    m_musicFolder = ReadMusicFolder();
    FindPlayList();
    int version = 0;
    // The version stays as it was when it cannot be read; MakeTargetName later chooses names by
    // it.
    if (m_client->GetVersionNumber(version) == 0)
        m_iTunesVersion = static_cast<uint32_t>(version);
    return 0;
}

uint32_t ADirTunes::FileExists(const AString& entry) {
    AString path;
    return GetFullPath(entry, path, 0) == 0 && ::FileExists(path) ? 1 : 0;
}

int ADirTunes::DeleteFile(const AString& entry, uint32_t byID, uint32_t skip) {
    return DeleteEntrySong(entry, byID, skip, m_deleteFiles != 0, byID != 0);
}

AString& ADirTunes::GetDescription(AString& out, uint32_t noPrefix) {
    // For the playlist "Road" this gives "iTunes:Road", unless noPrefix is set.
    out = noPrefix ? m_playListName : AString("iTunes:") + m_playListName;
    return out;
}

void ADirTunes::GetMusicFolder(AString& out) {
    out = ReadMusicFolder();
}

int ADirTunes::CreateSyncPlayList(const AString& name) {
    // The qualified call ignores any override of CreatePlayList in derived classes.
    return ADirTunes::CreatePlayList(name);
}

std::unique_ptr<ITunes> ADirTunes::NewClient() const {
    return std::make_unique<ITunes>();
}

int ADirTunes::ConnectTemporaryClient(std::unique_ptr<ITunes>& client) const {
    client = NewClient();
    // The new client replaces whatever client held, and it is kept even when connecting fails.
    return ConnectClient(*client);
}

void ADirTunes::CopyTunesSettings(const ADirTunes& other) {
    // The client and the playlist pointers are not copied, only the settings and these fields.
    CopySettings(other);
    m_entryBuffer = other.m_entryBuffer;
    m_playListName = other.m_playListName;
    m_musicFolder = other.m_musicFolder;
    m_deleteFiles = other.m_deleteFiles;
}

AString ADirTunes::GetSongKey(const AString& entry) {
    ITunesSong* song = SongOfID(entry);
    if (!song)
        return AString();
    // The comment is sanitised in the song object itself before it is read into the key, so the
    // song keeps the changed comment.
    song->SetComment(SanitizedFileName(song->GetComment(), u'_', false));
    // The key is built from play count, last played date, rating, comment and equalizer; an entry
    // with no song gives an empty key.
    ITunesPlayData data;
    data.playedCount = static_cast<int>(song->GetPlayedCount());
    data.playedTime = song->GetPlayedDate();
    data.rating = static_cast<int>(song->GetRating());
    data.comment = song->GetComment();
    data.equalizer = song->GetEqualizer();
    return data.ToKey();
}

bool ADirTunes::GetRecordFields(const AString& entry, SongFields& fields) const {
    ITunesSong* song = SongOfID(entry);
    if (!song)
        return false;
    song->GetName(fields.title, 0);
    song->GetArtist(fields.artist, 0);
    song->GetAlbum(fields.album, 0);
    song->GetGenre(fields.genre, 0);
    fields.composer = song->GetComposer();
    fields.trackNumber = song->GetTrackNumber();
    fields.year = song->GetYear();
    song->GetDuration(fields.duration, 0);
    song->GetBitRate(fields.bitRate, 0);
    return true;
}

int ADirTunes::UpdateSongInfo(const AString& entry, const AString& key, const ITunesPlayDataFields& fields) {
    // Needs a connected client; the database id is taken from the entry.
    if (!m_client)
        return kErrorNotConnected;
    return m_client->UpdateSongInfo(ITunes::DatabaseIDOfEntry(entry), key, fields);
}

int ADirTunes::AddTrackFile(const AString& path, const AString* key) {
    ITunesSong* song = nullptr;
    return AddTrack(path, key, true, song);
}

int ADirTunes::AddPlacedSong(const AString& file, const AString* key, const CancelCallback&) {
    return AddTrackFile(file, key);
}

int ADirTunes::DiscardPlacedFile(const AString& file) {
    return DeleteFileLong(file, m_copyMode != 0);
}

int ADirTunes::PlaceFileInLibrary(const AString& musicFolder, const AString& file, AString& target,
                                  uint32_t& copied, const CancelCallback& callback) {
    // An empty preset name leaves the choice of file name to MakeTargetName.
    return GetMusicFolderPath(musicFolder, file, target, AString(), copied, callback);
}

int ADirTunes::AddFileToLibrary(const AString& file, AString& keptFile, const CancelCallback&) {
    ITunesSong* song = nullptr;
    const int result = AddTrack(file, nullptr, true, song);
    // keptFile is the library's path of the added song, or empty when AddTrack gave no song.
    keptFile = song ? song->GetPath() : AString();
    return result;
}

int ADirTunes::AddSong(const AString& file, const CancelCallback& callback) {
    if (!m_client)
        return kErrorNotConnected;
    AString musicFolder;
    GetMusicFolder(musicFolder);
    AString target;
    uint32_t copied = 0;
    if (const int result = GetMusicFolderPath(musicFolder, file, target, AString(), copied, callback))
        return result;
    // A copy the library did not take is not left in the music folder.
    const int added = AddSongFile(target);
    // A duplicate keeps its copy. copied is 0 when the file was found already placed or its name
    // was taken, so a file that was there before is not deleted.
    if (added != 0 && added != kErrorDuplicate && copied)
        DeleteFileLong(target, m_copyMode != 0);
    return added;
}

int ADirTunes::GetMusicFolderPath(const AString& musicFolder, const AString& source, AString& target,
                                  const AString& presetName, uint32_t& copied, const CancelCallback& callback) {
    copied = 0;
    // A remote source that already lies in this music folder is used where it lies, with copied
    // left at 0.
    if (IsRemotePath(source) && FindPlacedCopy(musicFolder, source, target))
        return 0;
    AString taken;
    for (int look = 0; look < kMaxNameLooks; ++look) {
        // Each look starts again from the music folder and the preset name, so the name is chosen
        // afresh.
        AString folder = musicFolder;
        AString name = presetName;
        if (const int result = MakeTargetName(source, folder, name, m_iTunesVersion))
            return result;
        if (!DirectoryExists(folder)) {
            if (const int result = CreateDirectoryPath(folder))
                return result;
        }
        target = folder;
        target.AppendPath(name);
        // The claim copies the source into target; copied becomes 1 only when that fill succeeded.
        MusicFolderClaim claim(target);
        const int filled = claim.Fill(source, callback, m_progress, m_copyMode != 0);
        copied = filled == 0 ? 1 : 0;
        // Success, or any failure other than a taken name, ends the search.
        if (filled == 0 || !claim.WasTaken())
            return filled;
        // The name was chosen by a look before the claim, which another add may have beaten: only a
        // second look that chooses the file there again finds the same song in it.
        if (target == taken && PathExists(target))
            return 0;
        // For example, a first look finds "A/x.mp3" taken. If the second look chooses "A/x.mp3"
        // again and it exists, it holds the same song, and 0 is returned with copied 0. If the
        // second look chooses another name, that name is claimed instead.
        taken = target;
    }
    // After 1000 looks, each beaten by another add, no name is left.
    return kErrorNoFreeSongName;
}

int ADirTunes::Save(AFile& stream, uint32_t flag) {
    // Saved iTunes lists lead with their own record word, which Load checks again.
    return SaveClientRecord(stream, flag, kTunesRecordWord);
}

int ADirTunes::Load(AFile& stream, uint32_t flag) {
    return LoadClientRecord(stream, flag, kTunesRecordWord);
}

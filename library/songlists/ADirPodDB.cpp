#include "library/songlists/ADirPodDB.h"

#include "foundation/ACrc32.h"
#include "foundation/AFile.h"
#include "foundation/AProgress.h"
#include "foundation/CopyWithProgress.h"
#include "foundation/VolumeWriteback.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileInfo.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/EntryText.h"
#include "library/entries/FileNameRule.h"
#include "library/ipod/ITunesDB.h"
#include "library/ipod/ITunesDBTrack.h"
#include "library/ipod/ITunesDBTrackList.h"
#include "library/ipod/PodLock.h"
#include "library/ipod/PodModelTable.h"
#include "library/ipod/PodVolumes.h"
#include "library/ipod/PodSongInfo.h"
#include "library/songlists/AddFileSongInfo.h"
#include "library/songlists/PodDatabaseRoom.h"
#include "library/songlists/PodRemovedFiles.h"
#include "library/songlists/SignedPodNotice.h"
#include "library/tags/ID3.h"
#include "platform/files/HiddenAttribute.h"
#include "platform/files/NativeFiles.h"
#include "platform/files/PathSeparator.h"

#include <algorithm>
#include <functional>

namespace {

constexpr const char* kUnknownPodID = "00000000";
constexpr uint32_t kLetterCount = 26;
// Every four-letter name once: the most names one music folder can be asked for.
constexpr uint32_t kFileNameCount = kLetterCount * kLetterCount * kLetterCount * kLetterCount;
constexpr uint32_t kFolderShift = 24;
constexpr uint32_t kSeedMask = 0xFFFFFF;

AString MusicFolderName(uint32_t number) {
    AString name("F");
    if (number < 10)
        name += "0";
    name += AString::FromUInt(number);
    return name;
}

// "F" (any case) and two digits.
bool MusicFolderNumber(const std::string& name, int& number) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.size() != 3 || (name[0] != 'F' && name[0] != 'f') || !digit(name[1]) || !digit(name[2]))
        return false;
    number = (name[1] - '0') * 10 + (name[2] - '0');
    return true;
}

// The text from the last '.' of the file's name on, the dot included; a dot of a folder never counts.
AString DottedExtension(const AString& file) {
    const AString name = file.Mid(file.ReverseFind(kPathSeparator) + 1);
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? AString() : name.Mid(dot);
}

// An entry text that only names the track: what ITunesDB::RemoveTrack reads of an entry.
AString HandleEntry(const ITunesDBTrack& track) {
    AString entry;
    AppendEntryId(entry, static_cast<int64_t>(track.GetHandle()));
    return entry;
}

// A track's file path stands in the set of named files by the hash of its upper case: two paths of one
// hash only make a free name look taken, and the next name is tried.
size_t TrackFileKey(AString path) {
    path.MakeUpper();
    return std::hash<std::u16string>{}(path.GetCString());
}

} // namespace

ADirPodDB::ADirPodDB(AProgress* progress) : ADirSong(progress) {
    m_filters.types.keep = kSongTypes;
    NewDatabase();
}

ADirPodDB::~ADirPodDB() = default;

void ADirPodDB::NewDatabase() {
    m_database = std::make_unique<ITunesDB>();
    m_database->SetTempFolder(m_workFolder);
    m_podHold.reset();
    m_databaseRead = false;
    m_signedDatabaseTold = false;
    m_changed = false;
    m_namedTracks.clear();
    m_refusedHolders.clear();
    m_savePacing.Restart();
    m_trackFiles.reset();
    m_unrecordedCleared = false;
    m_clearedFolders.clear();
    m_writeback.reset();
}

void ADirPodDB::SetDatabaseLayout() {
    m_database->SetFolderLayout(m_layout);
}

int ADirPodDB::Open(const AString* path, uint32_t, const CancelCallback& callback) {
    if (path)
        SetRootPath(*path);
    Clear();
    return ReadDirectory(callback, 0);
}

int ADirPodDB::GetCount() const {
    return m_database ? m_database->GetEntryCount() : 0;
}

void ADirPodDB::Sort(uint32_t ascending) {
    m_database->SortEntries(ascending != 0, &m_filters);
}

void ADirPodDB::SetRootPath(const AString& path) {
    m_driveRoot = path.WithTrailingSeparator();
    FixRemovedFilesFolder();
    AddVideoTypes();
    AString musicFolder = m_driveRoot;
    musicFolder.AppendPath("iPod_Control");
    musicFolder.AppendPath("Music");
    m_rootPath = musicFolder.WithTrailingSeparator();
    // The names are enough here: the iPod's name and identifier. They are kept over an empty
    // database, which, unlike one read in part, a saved sync set can hold.
    if (m_database->Read(m_driveRoot, true) != 0 || m_database->GetPodID(m_driveRoot) != 0)
        NewDatabase();
    KeepNamesOnly();
}

void ADirPodDB::FixRemovedFilesFolder() {
    m_removedFilesFolder = PodChosenRemovedFilesFolder(m_removedFilesFolder, m_driveRoot);
}

AString ADirPodDB::RemovedFilesBase() const {
    return PodRemovedFilesFolder(m_removedFilesFolder, m_driveRoot, GetPodName());
}

void ADirPodDB::AddVideoTypes() {
    PodModelInfo model;
    if (GetIPodModelInfo(m_driveRoot, model) != 0 || model.family != kVideoFamily)
        return;
    m_filters.types.keep = WithVideoTypes(m_filters.types.keep);
}

AString ADirPodDB::WithVideoTypes(const AString& types) {
    if (types.Find(AString(":m4v:"), 0, false) >= 0)
        return types;
    AString keep = types.Left(types.ReverseFind(u':') + 1);
    if (keep.IsEmpty())
        keep = ":";
    keep += kVideoTypes;
    return keep;
}

AString ADirPodDB::EntryBelowRoot(const AString& entry) const {
    return ::EntryBelowRoot(entry, m_driveRoot);
}

ITunesDBTrack* ADirPodDB::FindTrack(const AString& entry, uint32_t withHandle) const {
    ITunesDBTrack* track = nullptr;
    return m_database->FindTrack(&track, EntryBelowRoot(entry), withHandle != 0) ? track : nullptr;
}

AString ADirPodDB::TrackFile(const ITunesDBTrack& track) const {
    AString path = m_driveRoot;
    path.AppendPath(track.GetPath());
    return path;
}

int ADirPodDB::GetFullPath(const AString& entry, AString& out, uint32_t flag) {
    const ITunesDBTrack* track = FindTrack(entry, flag);
    if (!track)
        return kErrorPodEntryNoPath;
    out = TrackFile(*track);
    m_namedTracks.insert(track->GetHandle());
    return 0;
}

uint64_t ADirPodDB::GetFileDate(const AString& entry) {
    const ITunesDBTrack* track = FindTrack(entry, 0);
    return track ? GetFileModTime(TrackFile(*track)) : 0;
}

int ADirPodDB::RemoveEntry(int index, uint32_t deleteFile, uint32_t skip) {
    if (!IsValidIndex(index, GetCount()))
        return kErrorInvalidElement;
    int result = 0;
    const AString* entry = deleteFile ? GetEntry(index) : nullptr;
    if (entry)
        result = DeleteFile(m_driveRoot + *entry, 1, skip);
    m_database->RemoveEntry(index);
    return result;
}

int ADirPodDB::DeleteFile(const AString& entry, uint32_t flag, uint32_t skip) {
    const ITunesDBTrack* track = FindTrack(entry, flag);
    if (!track)
        return kErrorPodEntryNoDelete;
    if (const int refused = CheckChangeable())
        return refused;
    const AString path = TrackFile(*track);
    if (::FileExists(path)) {
        if (const int result = ADir::DeleteFile(path, flag, skip))
            return result;
    }
    m_database->RemoveTrack(HandleEntry(*track));
    m_changed = true;
    return 0;
}

int ADirPodDB::AddFile(const AString& entry, AddFileSongInfo& info) {
    const ITunesDBTrack* track = FindTrack(entry, 0);
    if (!track)
        return kErrorPodEntryNoSong;
    info.bitRate = track->GetBitRate();
    info.duration = track->GetDurationSeconds();
    return 0;
}

int ADirPodDB::TakeEntry(ADir& from, int index) {
    auto* other = dynamic_cast<ADirPodDB*>(&from);
    if (!other)
        return kErrorNotSupported;
    const ITunesDBTrack* track = other->m_database->GetEntry(index);
    if (!track)
        return kErrorInvalidElement;
    return m_database->TakeTrack(*track);
}

int ADirPodDB::DropEntry(int index) {
    const AString* entry = GetEntry(index);
    if (!entry)
        return kErrorInvalidElement;
    m_database->RemoveTrack(*entry);
    m_database->RemoveEntry(index);
    return 0;
}

uint32_t ADirPodDB::FileExists(const AString& entry) {
    const ITunesDBTrack* track = FindTrack(entry, 0);
    return track && ::FileExists(TrackFile(*track)) ? 1 : 0;
}

// The text the sort made: building it again for every entry would cost the list as much again.
const AString* ADirPodDB::GetEntry(int index) {
    if (!m_database->GetEntry(index))
        return nullptr;
    m_entryBuffer = m_database->GetEntryText(index);
    return &m_entryBuffer;
}

std::u16string_view ADirPodDB::GetKeptEntry(int index) {
    return m_database->GetEntry(index) ? m_database->GetEntryText(index) : std::u16string_view();
}

void ADirPodDB::Clear() {
    ADir::Clear();
    m_musicFilesUnread = false;
    KeepNamesOnly();
}

void ADirPodDB::KeepNamesOnly() {
    m_podId = m_database->GetPodIDText();
    AString name;
    if (m_database->GetPodName(name) == 0 && !name.IsEmpty())
        m_podName = name;
    NewDatabase();
    m_database->SetPodIDText(m_podId);
    SetDatabaseLayout();
}

int ADirPodDB::Save(AFile& stream, uint32_t flag) {
    ReadMusicFiles();
    if (const int result = recordio::WriteU32(stream, kRecordVersion))
        return result;
    if (const int result = ADirSong::Save(stream, flag))
        return result;
    if (const int result = m_driveRoot.Serialize(stream))
        return result;
    if (const int result = recordio::WriteU32(stream, 1))
        return result;
    if (const int result = m_database->Serialize(&stream))
        return result;
    if (const int result = m_podId.Serialize(stream))
        return result;
    return m_workFolder.Serialize(stream);
}

// A loaded database is a record of the iPod, not its database: it is never written to the drive.
int ADirPodDB::Load(AFile& stream, uint32_t flag) {
    if (const int result = recordio::ReadVersion(stream, kRecordVersion))
        return result;
    m_musicFilesUnread = false;
    if (const int result = ADirSong::Load(stream, flag))
        return result;
    if (const int result = m_driveRoot.Load(stream))
        return result;
    uint32_t present = 0;
    if (const int result = recordio::ReadU32(stream, present))
        return result;
    if (present) {
        NewDatabase();
        if (const int result = m_database->Load(&stream))
            return result;
    }
    if (const int result = m_podId.Load(stream))
        return result;
    if (const int result = m_workFolder.Load(stream))
        return result;
    m_database->SetTempFolder(m_workFolder);
    return 0;
}

void ADirPodDB::ReadMusicFiles() {
    if (!m_musicFilesUnread)
        return;
    m_musicFilesUnread = false;
    ScanFolder(m_rootPath, 1, nullptr);
}

int ADirPodDB::SaveDatabase() {
    // No file of a signed iPod was replaced: a track that looks replaced was only measured otherwise by
    // the program that signed it. Any other change still fails the save.
    if (m_database->GetRoot().IsSigned())
        m_namedTracks.clear();
    RefreshReplacedTracks();
    return WriteDatabase();
}

int ADirPodDB::WriteDatabase() {
    if (!m_changed)
        return 0;
    // Changes left after the run let the iPod go were made on a database another run may since have
    // written: they are not written over it.
    if (!m_databaseRead)
        return kErrorNotReadForSave;
    if (const int result = FlushVolume(m_driveRoot))
        return result;
    const int result = m_database->Save(nullptr);
    if (result == 0) {
        m_changed = false;
        m_savePacing.Restart();
        MeasureDatabaseFiles();
    }
    return result;
}

// The iPod is held while its database is read and changed: its files' sizes change only by our saves,
// and need not be asked for every copy.
void ADirPodDB::MeasureDatabaseFiles() {
    m_databaseBytes = GetFileSize64(ITunesDB::DatabasePath(m_driveRoot));
    m_databaseFilesBytes = PodDatabaseRoom::DatabaseFilesBytes(m_driveRoot);
}

void ADirPodDB::SaveBatchWhenDue(uint64_t bytes) {
    if (!m_savePacing.CopyEndsBatch(bytes, m_databaseBytes, PodSavePacing::Clock::now()))
        return;
    const int result = WriteDatabase();
    if (result != 0) {
        AString description;
        m_progress->LogError(result, AString("Failed saving the database of "),
                             GetDescription(description, 0));
    }
}

// A sync replaces a song by copying the new file over the path this list named. A file of another
// size is another recording: its track takes the new size, length and bit rate.
void ADirPodDB::RefreshReplacedTracks() {
    const ITunesDBTrackList* tracks = m_database->GetRoot().GetTrackList();
    for (const uint64_t handle : m_namedTracks) {
        ITunesDBTrack* track = tracks ? tracks->FindByHandle(handle) : nullptr;
        if (!track)
            continue;
        const AString path = TrackFile(*track);
        FileInfo info;
        GetFileInfo(path, info);
        if (!info.exists || static_cast<uint32_t>(info.size) == track->GetFileSize())
            continue;
        ID3 tags;
        const bool tagsRead = tags.Read(path) == 0;
        track->SetField(ITunesDBTrack::kFileSizeOffset, static_cast<uint32_t>(info.size));
        track->SetModTime(info.modTime);
        if (tagsRead) {
            track->SetField(ITunesDBTrack::kLengthOffset, tags.GetDuration() * 1000);
            track->SetField(ITunesDBTrack::kBitRateOffset, tags.GetBitRate());
        }
        m_changed = true;
    }
    m_namedTracks.clear();
}

void ADirPodDB::CopySettings(const ADir& other) {
    if (other.GetType() == kTypePod) {
        ADirSong::CopySettings(other);
        return;
    }
    const auto* pod = dynamic_cast<const ADirPodDB*>(&other);
    if (!pod)
        return;
    ADirSong::CopySettings(other);
    m_driveRoot = pod->m_driveRoot;
    m_entryBuffer = pod->m_entryBuffer;
    m_podId = pod->m_podId;
    SetWorkFolder(pod->m_workFolder);
}

// A list read back from a sync's record has read nothing of its iPod yet: the drive names the iPod to
// it as it names it to a run.
AString ADirPodDB::GetPodName() const {
    AString name;
    if (m_database->GetPodName(name) == 0 && !name.IsEmpty())
        return name;
    return m_podName.IsEmpty() ? PodNameOnDrive(m_driveRoot) : m_podName;
}

AString& ADirPodDB::GetDescription(AString& out, uint32_t noPrefix) {
    out = noPrefix ? AString() : AString("iPod: ") + GetPodName() + " ";
    out += "Main Library";
    return out;
}

AString ADirPodDB::GetPodID() {
    if (!m_podId.IsEmpty() && m_podId.CompareNoCase(kUnknownPodID) != 0)
        return m_podId;
    if (m_database->GetPodIDText() == kUnknownPodID)
        m_database->GetPodID(m_driveRoot);
    return m_database->GetPodIDText();
}

void ADirPodDB::SetPodID(const AString& id) {
    m_podId = id;
    m_database->SetPodIDText(id);
}

void ADirPodDB::SetWorkFolder(const AString& folder) {
    m_workFolder = folder.WithTrailingSeparator();
    m_database->SetTempFolder(m_workFolder);
}

// The list's entries are the database's tracks; the files below the music folder go only into the
// list's record. So they are read when the record is written, and a listing only makes sure that the
// music folder is there: a stat of every song file would cost several times the database read.
// Half of the progress is the music folder's, half the database's.
int ADirPodDB::ReadDirectory(const CancelCallback& callback, uint32_t) {
    m_progress->PushRange(0.5);
    std::vector<nativefiles::DirectoryEntry> listing;
    const int listed = InReadingRange([this, &listing] { return ListFolder(m_rootPath, listing); });
    m_progress->PopRange();
    if (listed != 0)
        return listed;
    m_musicFolderCount = MusicFolderCountOf(listing);
    m_musicFilesUnread = true;
    m_unrecordedCleared = false;
    FixRemovedFilesFolder();
    // Held before the read: what is read is what this run's changes are written over.
    m_clearedFolders.clear();
    if (const int result = PodLock::Acquire(m_driveRoot, m_podHold)) {
        NewDatabase();
        return result;
    }
    // With its playlists: the database is written back whole, so nothing of it may be left out.
    m_progress->PushRange(0.5);
    const int result = m_database->ReadLibrary(&m_driveRoot, true, callback, m_progress);
    m_progress->PopRange();
    if (result != 0) {
        NewDatabase();
        return result;
    }
    m_database->ClearEntries();
    SetDatabaseLayout();
    m_podId = m_database->GetPodIDText();
    m_databaseRead = true;
    ClearStaleDatabaseTemporaries();
    MeasureDatabaseFiles();
    return 0;
}

// A save killed midway leaves a temporary beside the database, and a run with nothing to save would
// never sweep it: the run that holds the iPod sweeps it. Nothing is touched on a signed iPod.
void ADirPodDB::ClearStaleDatabaseTemporaries() {
    if (m_database->GetRoot().IsSigned())
        return;
    nativefiles::RemoveStaleTemporaries(ITunesDB::DatabasePath(m_driveRoot).ToSystem8Bit());
}

// A database that could not be written back after the change is not changed, so that no file leaves
// the iPod while its track stays, and no copy lies there that no track names.
int ADirPodDB::CheckChangeable() {
    if (!m_databaseRead)
        return kErrorNotReadForSave;
    return RefuseSignedDatabase();
}

int ADirPodDB::RefuseSignedDatabase() {
    if (!m_database->GetRoot().IsSigned())
        return 0;
    return SignedPodNotice::Refuse(*m_progress, m_driveRoot, GetPodName(), m_signedDatabaseTold);
}

int ADirPodDB::CheckRoomForSong(const AString& songFile) {
    if (const int refused = CheckChangeable())
        return refused;
    // The tracks this list added since its last save, and the song's own.
    const auto unsavedTracks = static_cast<uint64_t>(m_savePacing.SongsInBatch()) + 1;
    const int room = PodDatabaseRoom::CheckRoomForSong(m_driveRoot, m_databaseFilesBytes, unsavedTracks, songFile);
    if (room != kErrorNoSpace || m_unrecordedCleared)
        return room;
    ClearUnrecordedFiles();
    return PodDatabaseRoom::CheckRoomForSong(m_driveRoot, m_databaseFilesBytes, unsavedTracks, songFile);
}

uint64_t ADirPodDB::RoomKeptFree(int moreSongs) const {
    const auto tracks =
        static_cast<uint64_t>(m_savePacing.SongsInBatch()) + static_cast<uint64_t>(std::max(0, moreSongs));
    return PodDatabaseRoom::NeededForSave(m_databaseFilesBytes, tracks);
}

void ADirPodDB::ClearUnrecordedFiles() {
    m_unrecordedCleared = true;
    std::vector<nativefiles::DirectoryEntry> folders;
    if (ListFolder(m_rootPath, folders) != 0)
        return;
    for (const nativefiles::DirectoryEntry& folderEntry : folders) {
        int number = 0;
        if (!folderEntry.isDirectory || !MusicFolderNumber(folderEntry.name, number))
            continue;
        AString folder = m_rootPath;
        folder.AppendPath(AString::FromSystem8Bit(folderEntry.name));
        std::vector<nativefiles::DirectoryEntry> files;
        if (ListFolder(folder, files) != 0)
            continue;
        for (const nativefiles::DirectoryEntry& fileEntry : files) {
            AString file = folder;
            file.AppendPath(AString::FromSystem8Bit(fileEntry.name));
            if (fileEntry.isDirectory || IsTrackFile(file))
                continue;
            const AString done = m_keepRemovedFiles ? AString("moved to ") + RemovedFilesPlace() : AString("deleted");
            AString line = AString("Song file that the iPod's database does not name, ") + done + ": " + file;
            if (const int result = ADir::DeleteFile(file, 0, 0)) {
                line += ": ";
                line += result;
                GetErrorText(line, result);
            }
            m_progress->Log(line + "\r\n");
        }
    }
}

int ADirPodDB::Disconnect() {
    m_podHold.reset();
    m_clearedFolders.clear();
    m_writeback.reset();
    m_databaseRead = false;
    return 0;
}

int ADirPodDB::AddSong(const AString& file, const CancelCallback& callback) {
    return CopySongToPod(file, nullptr, callback);
}

int ADirPodDB::GetBitRate(const AString& entry) {
    const ITunesDBTrack* track = FindTrack(entry, 1);
    return track ? static_cast<int>(track->GetBitRate()) : 0;
}

int ADirPodDB::GetDuration(const AString& entry) {
    const ITunesDBTrack* track = FindTrack(entry, 1);
    return track ? static_cast<int>(track->GetDurationSeconds()) : 0;
}

int ADirPodDB::AddFileToLibrary(const AString& file, AString& keptFile, const CancelCallback& callback) {
    keptFile = AString();
    if (IsBelowMusicFolder(file))
        return AdoptMusicFile(file, keptFile);
    return CopySongToPod(file, nullptr, callback, nullptr, &keptFile);
}

bool ADirPodDB::IsBelowMusicFolder(const AString& file) const {
    return !m_rootPath.IsEmpty() && file.GetLength() > m_rootPath.GetLength() &&
           file.Left(m_rootPath.GetLength()) == m_rootPath;
}

// A file the iPod holds already needs only a track: a copy would leave the song there twice.
int ADirPodDB::AdoptMusicFile(const AString& file, AString& keptFile) {
    if (const int refused = CheckChangeable())
        return refused;
    PodSongInfo song;
    if (const int result = ReadSongFile(file, nullptr, nullptr, song))
        return result;
    if (const int result = CheckNotHeld(song))
        return result;
    if (const int result = AddTrackAt(song, file))
        return result;
    keptFile = file;
    // Nothing was copied: only the song count and the time end a batch of these.
    SaveBatchWhenDue(0);
    return 0;
}

int ADirPodDB::SaveAddedFiles() {
    return WriteDatabase();
}

int ADirPodDB::CopySongToPod(const AString& file, const AString* name, const CancelCallback& callback,
                             const SongFields* record, AString* copy) {
    // A volume without a database of its own is no iPod: nothing may be made on it.
    if (const int refused = CheckRoomForSong(file))
        return refused;
    PodSongInfo song;
    if (const int result = ReadSongFile(file, name, record, song))
        return result;
    if (const int result = CheckNotHeld(song))
        return result;
    AString folder;
    uint32_t seed = 0;
    if (const int result = PrepareMusicFolder(song, folder, seed))
        return result;
    const AString target = FreeTargetFile(folder, seed, DottedExtension(file));
    if (target.IsEmpty())
        return kErrorDuplicateNames;
    if (const int result = CopyWithProgress(file, target, callback, m_progress, m_copyMode != 0,
                                            CopyDurability::AtVolumeFlush))
        return result;
    if (const int result = AddCopiedTrack(song, target))
        return result;
    if (copy)
        *copy = target;
    if (!m_writeback)
        m_writeback = std::make_unique<VolumeWriteback>(m_driveRoot);
    m_writeback->Copied(song.fileSize);
    SaveBatchWhenDue(song.fileSize);
    return 0;
}

// The file gives what it is (size, time, and length and bit rate unless the record knows them); a
// record gives what the song is called.
int ADirPodDB::ReadSongFile(const AString& file, const AString* name, const SongFields* record,
                            PodSongInfo& song) const {
    ID3 tags;
    if (const int result = tags.Read(file))
        return result;
    static_cast<SongFields&>(song) = tags.GetFields();
    if (record) {
        song.title = record->title;
        song.artist = record->artist;
        song.album = record->album;
        song.genre = record->genre;
        song.composer = record->composer;
        song.trackNumber = record->trackNumber;
        song.year = record->year;
        // The library measured the song when it took it; a file's own headers can say less.
        if (record->duration != 0)
            song.duration = record->duration;
        if (record->bitRate != 0)
            song.bitRate = record->bitRate;
    }
    song.modTime = GetFileModTime(file);
    if (!song.title.IsEmpty())
        song.displayName = song.title;
    else if (name && !name->IsEmpty())
        song.displayName = *name;
    return 0;
}

int ADirPodDB::CheckNotHeld(const PodSongInfo& song) {
    const int result = m_database->AddTrack(song, nullptr, false);
    if (result == kErrorDuplicate)
        NoteHolderOf(song);
    return result;
}

void ADirPodDB::NoteHolderOf(const PodSongInfo& song) {
    const ITunesDBTrackList* tracks = m_database->GetRoot().GetTrackList();
    if (!tracks)
        return;
    const AString title = song.displayName.Trimmed();
    for (const ITunesDBTrack* track : tracks->GetTitled(NameChecksum(title), title)) {
        if (track->MatchesDescription(song))
            m_refusedHolders.insert(track->GetHandle());
    }
}

bool ADirPodDB::HoldsRefusedSong(const AString& entry) const {
    const ITunesDBTrack* track = FindTrack(entry, 1);
    return track && m_refusedHolders.contains(track->GetHandle());
}

// The song's folder follows from its names, so that the songs of one album come together.
int ADirPodDB::PrepareMusicFolder(const PodSongInfo& song, AString& folder, uint32_t& seed) {
    ACrc32 crc;
    for (const AString* text : {&song.genre, &song.artist, &song.album, &song.displayName})
        crc.Update(*text);
    const uint32_t checksum = crc.GetValue();
    seed = checksum & kSeedMask;
    folder = m_rootPath;
    folder.AppendPath(MusicFolderName((checksum >> kFolderShift) % m_musicFolderCount));
    if (!DirectoryExists(folder)) {
        if (const int result = CreateDirectoryPath(folder))
            return result;
        if (const int result = SetFileVisible(folder, false))
            return result;
    }
    // The iPod is held for the run: no writer of ours can leave new temporaries here meanwhile.
    if (m_clearedFolders.insert(folder.GetCString()).second)
        ClearStaleTemporaries(folder);
    return 0;
}

int ADirPodDB::MusicFolderCountOf(const std::vector<nativefiles::DirectoryEntry>& listing) const {
    std::vector<bool> present(kMaxMusicFolders);
    for (const nativefiles::DirectoryEntry& item : listing) {
        int number = 0;
        if (item.isDirectory && MusicFolderNumber(item.name, number))
            present[static_cast<size_t>(number)] = true;
    }
    const auto run = std::find(present.begin(), present.end(), false) - present.begin();
    if (run > 0)
        return static_cast<int>(run);
    PodModelInfo model;
    if (GetIPodModelInfo(m_driveRoot, model) == 0 && model.musicFolders > 0)
        return static_cast<int>(model.musicFolders);
    return kUnknownModelMusicFolders;
}

AString ADirPodDB::FreeTargetFile(const AString& folder, uint32_t seed, const AString& extension) {
    for (uint32_t attempt = 0; attempt < kFileNameCount; ++attempt) {
        AString target = folder;
        target.AppendPath(MakeFileName(seed + attempt) + extension);
        if (!IsNameTaken(target))
            return target;
    }
    return AString();
}

// A name is taken by a file, and also by a track whose file is gone: deleting that track later must
// not take the new song's file with it.
bool ADirPodDB::IsNameTaken(const AString& file) {
    return PathExists(file) || IsTrackFile(file);
}

bool ADirPodDB::IsTrackFile(const AString& file) {
    if (!m_trackFiles) {
        m_trackFiles.emplace();
        if (const ITunesDBTrackList* tracks = m_database->GetRoot().GetTrackList())
            tracks->ForEachTrack([this](ITunesDBTrack& track) { m_trackFiles->insert(TrackFileKey(track.GetPath())); });
    }
    AString belowRoot = file.Mid(m_driveRoot.GetLength());
    belowRoot.Insert(0, AString("/"));
    return m_trackFiles->contains(TrackFileKey(belowRoot));
}

int ADirPodDB::AddCopiedTrack(PodSongInfo& song, const AString& target) {
    const int result = AddTrackAt(song, target);
    if (result != 0)
        DeleteFileLong(target, m_copyMode != 0);
    return result;
}

int ADirPodDB::AddTrackAt(PodSongInfo& song, const AString& file) {
    song.path = file.Mid(m_driveRoot.GetLength());
    ITunesDBTrack* track = nullptr;
    // Each caller has just found the song new (CheckNotHeld).
    if (const int result = m_database->AddNewTrack(song, &track))
        return result;
    m_changed = true;
    if (m_trackFiles)
        m_trackFiles->insert(TrackFileKey(track->GetPath()));
    return 0;
}

AString ADirPodDB::MakeLetterName(uint32_t n) {
    AString reversed;
    do {
        reversed += static_cast<char16_t>(u'A' + n % kLetterCount);
        n /= kLetterCount;
    } while (n != 0);
    AString name;
    for (int i = reversed.GetLength() - 1; i >= 0; --i)
        name += reversed.GetAt(i);
    return name;
}

AString ADirPodDB::MakeFileName(uint32_t seed) {
    AString name = MakeLetterName(seed % kFileNameCount);
    while (name.GetLength() < kFileNameLetters)
        name.Insert(0, AString("A"));
    return name;
}

int ADirPodDB::SetFileVisible(const AString& path, bool visible) {
    switch (nativefiles::SetHiddenAttribute(path.ToSystem8Bit(), !visible)) {
    case nativefiles::HiddenOutcome::Done:
        return 0;
    case nativefiles::HiddenOutcome::CannotRead:
        return kErrorGetAttributes;
    case nativefiles::HiddenOutcome::CannotChange:
        break;
    }
    return kErrorSetAttributes;
}

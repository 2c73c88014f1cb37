/*
 * Implements the list of one iPod as the music application shows it, through an owned IPod client
 * that is replaced whenever the root changes, the list is cleared or it is read again. A read
 * makes a new client, connects it, binds it to the application's iPod source whose name the root
 * carries, reads that iPod's database from its mounted volume, then reloads its songs. The
 * identifier in m_podId outlives each client: Clear and SetPodID hand it to the new client, and
 * Save and Load keep it after the client record. Deleting a song is refused first when the iPod's
 * database is signed.
 */
#include "library/songlists/ADirPod.h"

#include "foundation/ErrorCodes.h"
#include "library/ipod/IPod.h"
#include "library/ipod/ITunesDB.h"
#include "library/ipod/ITunesDBHeader.h"
#include "library/ipod/PodVolumes.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/ProgressRange.h"
#include "library/itunes/ReadTunesPrefs.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/PodRemovedFiles.h"
#include "library/songlists/SignedPodNotice.h"
#include "platform/files/PathSeparator.h"

namespace {

// Each of the two reading steps in ReadDirectory gets this share of the progress: first the
// database, then the songs.
constexpr double kHalf = 0.5;

// Empty, or IPod::kUnknownID in any case, counts as unknown, so Clear and GetPodID look for the
// identifier elsewhere.
bool IsUnknownID(const AString& id) {
    return id.IsEmpty() || id.CompareNoCase(IPod::kUnknownID) == 0;
}

} // namespace

ADirPod::ADirPod(AProgress* progress) : ADirTunesSource(progress), m_podId(IPod::kUnknownID) {
    m_filters.types.keep = kSongTypes;
    AString account;
    // The account is kept wrapped in colons; when the preferences cannot be read the field stays
    // as it was.
    if (ReadTunesPrefs(account) == 0)
        m_allowedAppleIDs = AString(":") + account + ":";
    // With the bare marker the root is no longer than the marker, so PodNameOfRoot gives an empty
    // name until a root is set.
    m_rootPath = kRootMarker;
}

ADirPod::~ADirPod() = default;

AString ADirPod::RootOf(const AString& podName) {
    // For example, "Mine" gives "*IPod_Root*Mine*".
    return AString(kRootMarker) + podName + "*";
}

IPod* ADirPod::GetPod() const {
    // Every client of this list is made by NewClient.
    return static_cast<IPod*>(GetClient());
}

std::unique_ptr<ITunes> ADirPod::NewClient() const {
    auto pod = std::make_unique<IPod>();
    pod->SetFolderLayout(m_layout);
    return pod;
}

int ADirPod::ConnectTemporaryClient(std::unique_ptr<ITunes>& client) const {
    client = NewClient();
    if (const int result = client->Connect())
        return result;
    return SelectNamedPod(static_cast<IPod&>(*client));
}

ITunes* ADirPod::ClientForChanges() const {
    IPod* pod = GetPod();
    return pod && pod->IsPodSelected() ? pod : nullptr;
}

// --- Finding the iPod ---

// A song sync ends every root with a separator, which is no part of the name.
AString ADirPod::PodNameOfRoot() const {
    const AString marker(kRootMarker);
    AString root = m_rootPath;
    if (!root.IsEmpty() && root.GetAt(root.GetLength() - 1) == kPathSeparator)
        root = root.Left(root.GetLength() - 1);
    if (root.Left(marker.GetLength()) != marker || root.GetLength() <= marker.GetLength())
        return AString();
    // Worked through: "*IPod_Root*Mine*" has 16 characters and the marker 11, so Mid(11, 4) gives
    // "Mine", dropping the closing '*'.
    return root.Mid(marker.GetLength(), root.GetLength() - marker.GetLength() - 1);
}

AString ADirPod::GetPodNameFromRoot() const {
    const AString marker(kRootMarker);
    if (m_rootPath.Left(marker.GetLength()) != marker)
        return AString();
    const AString rest = m_rootPath.Mid(marker.GetLength());
    const int end = rest.Find(u'*');
    // Stops at the first '*', so a name that holds one is cut there; a root with no closing '*'
    // gives all the text after the marker.
    return end < 0 ? rest : rest.Left(end);
}

int ADirPod::SelectNamedPod(IPod& pod) const {
    const AString name = PodNameOfRoot();
    int count = 0;
    if (const int result = pod.GetPodCount(count))
        return result;
    for (int i = 0; i < count; ++i) {
        AString sourceName;
        if (const int result = pod.GetPodSourceName(sourceName, i))
            return result;
        if (sourceName == name)
            return pod.SelectPod(i);
    }
    // When no source has that name, no error is returned: the client stays unselected, and
    // ClientForChanges then gives null.
    return 0;
}

int ADirPod::FindPodVolume(const CancelCallback& callback) {
    PodVolume volume;
    if (!FindIPodVolume(PodNameOfRoot(), volume))
        return 0;
    IPod& pod = *GetPod();
    pod.SetDrive(volume.root);
    // The read gets the progress for its log only when m_logTime is set.
    if (const int result = pod.ReadPodDB(callback, m_logTime ? m_progress : nullptr))
        return result;
    if (const int result = pod.GetPodID(volume.root))
        return result;
    m_podId = pod.GetIdentifier();
    return 0;
}

void ADirPod::FixRemovedFilesFolder() {
    m_removedFilesFolder =
        PodChosenRemovedFilesFolder(m_removedFilesFolder, GetPod() ? GetPod()->GetDrive() : AString());
}

AString ADirPod::RemovedFilesBase() const {
    return PodRemovedFilesFolder(m_removedFilesFolder, GetPod() ? GetPod()->GetDrive() : AString(),
                                 PodNameOfRoot());
}

void ADirPod::SetRootPath(const AString& path) {
    m_rootPath = path;
    // The old client goes before the new one is made, so GetPod always sees the new one below.
    DropClient();
    m_client = NewClient();
    // Nothing is read here: what cannot be reached now is reached, or reported, by ReadDirectory.
    if (m_client->Connect() == 0)
        SelectNamedPod(*GetPod());
    PodVolume volume;
    if (FindIPodVolume(PodNameOfRoot(), volume)) {
        GetPod()->SetDrive(volume.root);
        // The identifier is replaced only when it could be read from the volume.
        if (GetPod()->GetPodID(volume.root) == 0)
            m_podId = GetPod()->GetIdentifier();
    }
    FixRemovedFilesFolder();
}

int ADirPod::Open(const AString* path, uint32_t, const CancelCallback& callback) {
    if (path)
        m_rootPath = *path;
    // Clear passes the kept identifier on to the new client; ReadDirectory then makes another one.
    Clear();
    return ReadDirectory(callback, 0);
}

// A playlist name that the iPod does not have is an error: an empty list would make a sync delete the
// songs on the other side.
int ADirPod::ReadDirectory(const CancelCallback& callback, uint32_t) {
    // Cleared so that the signed-database notice can be logged once more after each read.
    m_signedDatabaseTold = false;
    DropClient();
    m_client = NewClient();
    if (const int result = m_client->Connect())
        return result;
    if (const int result = SelectNamedPod(*GetPod()))
        return result;
    {
        ProgressRange database(m_progress, kHalf, nullptr);
        if (const int result = FindPodVolume(callback))
            return result;
    }
    ProgressRange songs(m_progress, kHalf, nullptr);
    // A playlist name limits Reload to that playlist's songs.
    const bool limited = !m_playListName.IsEmpty();
    if (const int result = m_client->Reload(limited, m_playListName, &m_filters, callback, m_progress))
        return result;
    songs.Close(nullptr);
    FixRemovedFilesFolder();
    FindPlayList();
    return 0;
}

void ADirPod::Clear() {
    // The current client's identifier, when known, replaces the kept one, so the next client
    // starts from the latest.
    if (GetPod() && !IsUnknownID(GetPod()->GetIdentifier()))
        m_podId = GetPod()->GetIdentifier();
    DropClient();
    m_client = NewClient();
    GetPod()->SetIdentifier(m_podId);
}

AString ADirPod::GetPodID() {
    IPod* pod = GetPod();
    // A known kept identifier wins; otherwise the client is asked, and it reads its drive only
    // while it still holds the unknown ID.
    if (!pod || !IsUnknownID(m_podId))
        return m_podId;
    if (pod->GetIdentifier() == IPod::kUnknownID)
        pod->GetPodID(pod->GetDrive());
    return pod->GetIdentifier();
}

void ADirPod::SetPodID(const AString& id) {
    m_podId = id;
    if (IPod* pod = GetPod())
        pod->SetIdentifier(id);
}

// --- Songs ---

// The file would go before the application is asked to forget its song, which it cannot on a signed iPod.
int ADirPod::DeleteFile(const AString& entry, uint32_t byID, uint32_t skip) {
    // Checked before anything is deleted, so neither the file nor the song goes on a signed iPod.
    if (const int refused = RefuseSignedDatabase())
        return refused;
    return DeleteEntrySong(entry, byID, skip, true, false);
}

uint32_t ADirPod::FileExists(const AString& entry) {
    const ITunesSong* song = FindEntrySong(entry, false);
    // With a kept playlist, the song must also be in that playlist to count.
    return song && (!m_keptPlayList || InKeptPlayList(*song, false)) ? 1 : 0;
}

int ADirPod::AddSong(const AString& file, const CancelCallback&) {
    return AddSongFile(file);
}

int ADirPod::AddTrackFile(const AString& path, const AString* key) {
    ITunesSong* song = nullptr;
    return AddTrack(path, key, false, song);
}

int ADirPod::AddFileToLibrary(const AString& file, AString& keptFile, const CancelCallback&) {
    ITunesSong* song = nullptr;
    const int result = AddTrack(file, nullptr, false, song);
    // Empty when AddTrack made no song.
    keptFile = song ? song->GetPath() : AString();
    return result;
}

int ADirPod::RefuseSignedDatabase() {
    const IPod* pod = GetPod();
    const ITunesDB* database = pod ? pod->GetPodDB() : nullptr;
    // No client or no database read counts as unsigned: nothing is refused.
    if (!database || !database->GetRoot().IsSigned())
        return 0;
    return SignedPodNotice::Refuse(*m_progress, pod->GetDrive(), PodNameOfRoot(), m_signedDatabaseTold);
}

// --- Describing the iPod ---

AString& ADirPod::GetDescription(AString& out, uint32_t noPrefix) {
    AString name;
    if (IPod* pod = GetPod())
        pod->GetName(name, false);
    // A nonzero noPrefix leaves out both "iPod: " and the name.
    out = noPrefix ? AString() : AString("iPod: ") + name + " ";
    out += m_playListName.IsEmpty() ? AString("Main Library") : AString("Playlist: ") + m_playListName;
    return out;
}

void ADirPod::GetMusicFolder(AString& out) {
    PodVolume volume;
    out = FindIPodVolume(PodNameOfRoot(), volume) ? volume.root : AString();
}

int ADirPod::GetPlayListNames(std::vector<AString>& names, uint32_t withLibrary, uint32_t) {
    // userOnly is passed on as 0, so smart playlists are always listed.
    return ADirTunesSource::GetPlayListNames(names, withLibrary, 0);
}

// --- Settings and the saved form ---

void ADirPod::CopySettings(const ADir& other) {
    // From another iPod list: settings, identifier, entry buffer and playlist name; from an iPod
    // database list: settings and its stored identifier; from any other kind, nothing.
    if (const auto* pod = dynamic_cast<const ADirPod*>(&other)) {
        ADirSong::CopySettings(other);
        SetPodID(pod->m_podId);
        m_entryBuffer = pod->m_entryBuffer;
        m_playListName = pod->m_playListName;
        return;
    }
    if (const auto* database = dynamic_cast<const ADirPodDB*>(&other)) {
        ADirSong::CopySettings(other);
        SetPodID(database->GetStoredPodID());
    }
}

int ADirPod::Save(AFile& stream, uint32_t flag) {
    // The identifier follows the client record; Load reads them back in the same order.
    if (const int result = SaveClientRecord(stream, flag, kPodRecordWord))
        return result;
    return m_podId.Serialize(stream);
}

int ADirPod::Load(AFile& stream, uint32_t flag) {
    if (const int result = LoadClientRecord(stream, flag, kPodRecordWord))
        return result;
    return m_podId.Load(stream);
}

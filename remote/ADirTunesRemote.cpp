/*
 * Builds the remote list's requests and reads their answers. Each request is a payload written
 * into a memory stream and sent through Exchange to the server address over the shared link, with
 * one optional retry. A session request's payload leads with the session id. StartSession and
 * EndSession bracket the session, and Connect also fills the playlist cache, copied from the main
 * list of the same server where it can be. ReadSongList asks for the song list and checks it whole
 * in TakeSongList before filling four parallel lists, all indexed by the number at an entry's end.
 */
#include "remote/ADirTunesRemote.h"

#include "foundation/AFile.h"
#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "foundation/RemoteFileCache.h"
#include "foundation/RemotePeer.h"
#include "library/itunes/LibraryPlayListName.h"
#include "platform/files/PathSeparator.h"
#include "platform/sockets/HostAddresses.h"
#include "remote/LinkCodes.h"
#include "remote/PlayDataFlags.h"
#include "remote/RemoteSongList.h"

#include <atomic>

namespace {

// The link's longest silence: the server may work a long while before it answers.
constexpr int kLinkSilenceLimit = -1;
// Seconds, as Exchange's timeoutSeconds; a session start is retried once, so it can take up to
// twice this.
constexpr int kSessionTimeout = 60;
constexpr int kEndSessionTimeout = 120;
// Used instead of the two-minute limit once m_linkStalled is set, so a server already silent does
// not hold the destructor long.
constexpr int kEndSessionAfterStallTimeout = 5;
constexpr int kPlayListsTimeout = 30;
constexpr int kChangeTimeout = 60;
// The first word of the Start Session payload, ahead of the settings record.
constexpr uint32_t kPackAnswers = 1;
// The server's answer to a request of a session it does not have (or a malformed one).
constexpr int kSessionRefused = -1;
// Written in AddITunesReadyFile just before the modification time and the length, with the file's
// bytes following them.
constexpr uint32_t kHasData = 1;
// The send request carries the length in 32 bits, and no message may reach 1,000,000,000 bytes.
constexpr uint64_t kMaxSentFile = RemoteFileCache::kMaxSendSize;

// Atomic because any list may read it in ShareMainPlayLists while the main list's destructor
// clears it.
std::atomic<ADirTunesRemote*> g_mainList{nullptr};
// Two lists never fetch playlists at the same time.
std::mutex g_playListFetch;

// The part of a remote path after its first ':' (the whole path without one).
AString PathOnServer(const AString& path) {
    // Only the first ':' counts: "?srv:/Music/a.mp3" gives "/Music/a.mp3".
    const int colon = path.Find(u':');
    return colon < 0 ? path : path.Mid(colon + 1);
}

bool SameFileInfo(const FileInfo& a, const FileInfo& b) {
    // Two records agree only when all four fields match; any difference makes TakeSongList drop
    // the whole cache.
    return a.exists == b.exists && a.isDirectory == b.isDirectory && a.size == b.size && a.modTime == b.modTime;
}

// A request that met a server gone silent, or a cancel: sending it again would only wait again.
bool StalledLink(int result) {
    // The one test behind both the skipped retry in Exchange and the m_linkStalled flag.
    return result == kErrorRemoteSilent || result == kUserCancel;
}

AString FileNameOf(const AString& path) {
    // With no separator the miss (-1) plus one is 0, and the whole path is the name.
    return path.Mid(path.ReverseFind(kPathSeparator) + 1);
}

// Writes a session request's payload: the session id, then the fields.
class SessionPayload {
public:
    // The id is written first, even when it is 0, so every payload of this kind starts with it.
    explicit SessionPayload(uint32_t sessionID) : m_stream(AMemFile::kDefaultGrowth) { U32(sessionID); }
    SessionPayload& U32(uint32_t value) {
        Keep(recordio::WriteU32(m_stream, value));
        return *this;
    }
    SessionPayload& U64(uint64_t value) {
        Keep(recordio::WriteU64(m_stream, value));
        return *this;
    }
    // One byte, 1 for any nonzero value: a flag of 4 is sent as 1.
    SessionPayload& U8(uint32_t value) {
        const uint8_t byte = value != 0 ? 1 : 0;
        Keep(m_stream.Write(&byte, 1));
        return *this;
    }
    SessionPayload& Text(const AString& text) {
        Keep(text.Serialize(m_stream));
        return *this;
    }
    // 0, or the first failure of a write.
    int Result() const { return m_result; }
    // Handed to Exchange as the payload, or filled further in place, as AddITunesReadyFile does
    // with Reserve.
    AMemFile& Stream() { return m_stream; }

private:
    // Later writes still run, but only the first failure is kept, so a caller may chain writes and
    // check Result once.
    void Keep(int result) {
        if (m_result == 0)
            m_result = result;
    }

    AMemFile m_stream;
    int m_result = 0;
};

} // namespace

ADirTunesRemote::ADirTunesRemote(AProgress* progress) : ADirTunes(progress) {
    // Open with a root replaces this marker.
    m_rootPath = kRootMarker;
}

ADirTunesRemote::~ADirTunesRemote() {
    ADirTunesRemote* self = this;
    // Clears the main list only when it is this one; another list set as main stays in place.
    g_mainList.compare_exchange_strong(self, nullptr);
    FreeListCache();
    // Sends an End Session request when a session is open.
    EndSession();
}

void ADirTunesRemote::SetMainList(ADirTunesRemote* list) {
    g_mainList = list;
}

// ---- Requests ----

int ADirTunesRemote::Exchange(int code, const AMemFile& payload, std::vector<uint8_t>& answer,
                              int timeoutSeconds, bool retry, const CancelCallback& cancel, AProgress* progress,
                              int progressFlags) {
    // Cleared first, so a failed request never leaves an earlier answer in the caller's buffer.
    answer.clear();
    if (!m_link)
        return kErrorEndOfStream;
    // Copied once for both attempts.
    const AString host(m_serverAddress);
    int result =
        m_link->RequestOnce(host, code, payload, answer, progress, progressFlags, timeoutSeconds, cancel);
    // The retry sends the same payload again.
    if (result != 0 && retry && !StalledLink(result))
        result = m_link->RequestOnce(host, code, payload, answer, progress, progressFlags, timeoutSeconds, cancel);
    // Nothing in this list clears the flag, so it stays set for the list's life.
    if (StalledLink(result))
        m_linkStalled = true;
    return result;
}

AProgress& ADirTunesRemote::LinkProgress() const {
    // Falls back to the progress object the list was made with.
    return m_linkProgress ? *m_linkProgress : GetProgress();
}

void ADirTunesRemote::LogFailure(const char* operation) const {
    LinkProgress().Log(AString("Communication Error: ") + operation + "\r\n", true);
}

int ADirTunesRemote::StartSession() {
    AMemFile payload(AMemFile::kDefaultGrowth);
    int result = recordio::WriteU32(payload, kPackAnswers);
    if (result == 0)
        result = Save(payload, 0);
    std::vector<uint8_t> answer;
    if (result == 0)
        result = Exchange(linkcodes::kStartSession, payload, answer, kSessionTimeout, true);
    if (result == 0) {
        // The answer holds the session id and then a second handle.
        AMemFile reader(answer.data(), static_cast<uint32_t>(answer.size()));
        uint32_t sessionID = 0;
        result = recordio::ReadU32(reader, sessionID);
        if (result == 0)
            result = recordio::ReadU32(reader, m_secondHandle);
        // The id is stored only when both words were read, so a short answer leaves m_sessionID as
        // it was.
        if (result == 0)
            m_sessionID = sessionID;
    }
    if (result != 0)
        LogFailure("Start Session");
    return result;
}

int ADirTunesRemote::EndSession() {
    if (m_sessionID == 0)
        return kErrorEndOfStream;
    SessionPayload payload(m_sessionID);
    // Zeroed before the request, so the session is forgotten whatever the answer, and a second
    // call sends nothing.
    m_sessionID = 0;
    std::vector<uint8_t> answer;
    const int timeout = m_linkStalled ? kEndSessionAfterStallTimeout : kEndSessionTimeout;
    const int result = Exchange(linkcodes::kEndSession, payload.Stream(), answer, timeout, false);
    if (result != 0)
        LogFailure("End Session");
    return result;
}

int ADirTunesRemote::GetRemotePlayLists() {
    // Lock order: the global fetch lock, then this list's cache lock. The cache lock is held
    // across the request, so other readers of this cache wait for it.
    std::lock_guard fetch(g_playListFetch);
    std::lock_guard lock(m_cacheLock);
    std::vector<uint8_t> answer;
    const int result =
        Exchange(linkcodes::kGetRemotePlayLists, AMemFile(), answer, kPlayListsTimeout, true);
    if (result != 0) {
        // When the server cannot be asked, the cache holds only the library playlist, as a user
        // playlist.
        m_playLists = std::vector<RemotePlayList>{{GetLibraryPlayListName(), RemotePlayList::kUser}};
        return result;
    }
    auto playLists = RemotePlayLists::Read(answer);
    // An unreadable or empty answer leaves an empty cache rather than none, so GetListCount does
    // not ask again.
    if (!playLists || playLists->empty()) {
        m_playLists = std::vector<RemotePlayList>();
        return kErrorEndOfStream;
    }
    // The first is the server's library playlist.
    playLists->erase(playLists->begin());
    // For example, an answer of Library, Music and Party leaves Music and Party.
    m_playLists = std::move(*playLists);
    return 0;
}

void ADirTunesRemote::FreeListCache() {
    std::lock_guard lock(m_cacheLock);
    // Back to none, so the next GetListCount asks the server again.
    m_playLists.reset();
}

int ADirTunesRemote::GetListCount() {
    {
        // The lock is released before the fetch, because GetRemotePlayLists takes the same
        // non-recursive mutex.
        std::lock_guard lock(m_cacheLock);
        if (m_playLists)
            return static_cast<int>(m_playLists->size());
    }
    GetRemotePlayLists();
    std::lock_guard lock(m_cacheLock);
    // Checked again, as another thread may have freed the cache after the fetch.
    return m_playLists ? static_cast<int>(m_playLists->size()) : 0;
}

uint32_t ADirTunesRemote::GetListEntry(int index, AString& name) {
    const int count = GetListCount();
    std::lock_guard lock(m_cacheLock);
    // Both the count and the present size bound the index, since the cache may have changed after
    // GetListCount released its lock.
    if (index < 0 || index >= count || !m_playLists || index >= static_cast<int>(m_playLists->size())) {
        name = AString();
        return RemotePlayList::kOther;
    }
    name = (*m_playLists)[index].name;
    return (*m_playLists)[index].kind;
}

bool ADirTunesRemote::ShareMainPlayLists() {
    ADirTunesRemote* main = g_mainList.load();
    // Copies only from a different list that names the same server address.
    if (!main || main == this || main->m_serverAddress != m_serverAddress)
        return false;
    // scoped_lock takes both cache locks without depending on their order.
    std::scoped_lock both(m_cacheLock, main->m_cacheLock);
    if (!main->m_playLists)
        return false;
    m_playLists = main->m_playLists;
    return true;
}

int ADirTunesRemote::Connect() {
    const int result = StartSession();
    if (result != 0)
        return result;
    // A failed playlist fetch does not fail Connect, since GetRemotePlayLists leaves a usable
    // cache.
    if (!ShareMainPlayLists())
        GetRemotePlayLists();
    return 0;
}

int ADirTunesRemote::Disconnect() {
    return EndSession();
}

int ADirTunesRemote::AddSongFromDisk(const AString& path, const AString* key, const CancelCallback& cancel) {
    // Payload: session id, the path without its host prefix, then the key when one is given.
    SessionPayload payload(m_sessionID);
    payload.Text(PathOnServer(path));
    if (key)
        payload.Text(*key);
    std::vector<uint8_t> answer;
    int result = payload.Result();
    // Sent once, with the link's silence limit and the caller's cancel, since the server may work
    // a long while on an add.
    if (result == 0)
        result = Exchange(linkcodes::kAddSongFromDisk, payload.Stream(), answer, kLinkSilenceLimit, false, cancel);
    if (result != 0)
        LogFailure("AddSongFromDisk");
    return result;
}

int ADirTunesRemote::DeleteRemoteFile(const AString& path, uint32_t, uint32_t) {
    SessionPayload payload(m_sessionID);
    payload.Text(PathOnServer(path));
    if (payload.Result() != 0)
        return payload.Result();
    std::vector<uint8_t> answer;
    const int result = Exchange(linkcodes::kDeleteRemoteFile, payload.Stream(), answer, kChangeTimeout, false);
    // The cache is keyed by the full remote path with its prefix, and it is dropped only once the
    // server has deleted the file.
    if (result == 0)
        RemoteFileCache::Instance().Remove(path);
    return result;
}

int ADirTunesRemote::CreateRemotePlayList(const AString& name) {
    // This payload carries only the name, with no session id in front.
    AMemFile payload(AMemFile::kDefaultGrowth);
    int result = name.Serialize(payload);
    std::vector<uint8_t> answer;
    if (result == 0)
        result = Exchange(linkcodes::kCreateRemotePlayList, payload, answer, kChangeTimeout, false);
    if (result != 0)
        LogFailure("CreateRemotePlayList");
    return result;
}

int ADirTunesRemote::DeleteRemotePlayList(const AString& name) {
    AMemFile payload(AMemFile::kDefaultGrowth);
    // A failed write is returned without logging or sending anything.
    if (const int result = name.Serialize(payload))
        return result;
    std::vector<uint8_t> answer;
    return Exchange(linkcodes::kDeleteRemotePlayList, payload, answer, kChangeTimeout, false);
}

int ADirTunesRemote::AddITunesReadyFile(const AString& localPath, AString& placedPath, const AString& targetText,
                                        uint32_t& added, const CancelCallback& cancel) {
    // Reset first, so every failure reports no copy.
    added = 0;
    AFile file;
    int result = file.Open(localPath, AFile::kModeRead, true);
    const uint64_t length = result == 0 ? file.GetLength() : 0;
    // Checked before the length is cast to 32 bits, so neither the cast in the payload nor the one
    // for the file body can cut it short.
    if (result == 0 && length >= kMaxSentFile)
        result = kErrorNotSupported;
    SessionPayload payload(m_sessionID);
    if (result == 0) {
        // Payload: session id, file name, target text, kHasData, modification time, length, then
        // the file's bytes.
        payload.Text(FileNameOf(localPath))
            .Text(targetText)
            .U32(kHasData)
            .U64(GetFileModTime(localPath))
            .U32(static_cast<uint32_t>(length));
        result = payload.Result();
    }
    uint8_t* body = nullptr;
    // Reserve hands out a pointer inside the stream, so the file is read straight into the
    // payload.
    if (result == 0)
        result = payload.Stream().Reserve(&body, static_cast<uint32_t>(length));
    if (result == 0)
        result = file.Read(body, static_cast<uint32_t>(length));
    // Closed before the send, so the file is not held open during a long transfer.
    file.Close(false);
    std::vector<uint8_t> answer;
    // With retry set, the whole file is sent a second time if the first attempt fails.
    if (result == 0)
        result = Exchange(linkcodes::kAddITunesReadyFile, payload.Stream(), answer, kLinkSilenceLimit, true, cancel,
                          &LinkProgress(), RemotePeer::kProgressSending);
    uint32_t word = 0;
    AString placed;
    if (result == 0) {
        AMemFile reader(answer.data(), static_cast<uint32_t>(answer.size()));
        // The answer is a word and the path where the server placed the file.
        result = recordio::ReadU32(reader, word);
        if (result == 0)
            result = placed.Load(reader);
    }
    if (result != 0) {
        LinkProgress().Log(AString("\r\nCommunication Error: AddITunesReadyFile") + AString::FromInt(result) + "\r\n",
                           true);
        return result;
    }
    // Any nonzero word counts as one copy placed.
    added = word != 0 ? 1 : 0;
    // The server's path gets this list's prefix: "srv" and "/Music/a.mp3" give
    // "?srv:/Music/a.mp3".
    placedPath = RemotePathPrefix() + placed;
    return 0;
}

// ---- The song list ----

AString ADirTunesRemote::RemotePathPrefix() const {
    // For the address "srv" this gives "?srv:".
    return AString("?") + AString(m_serverAddress) + ":";
}

bool ADirTunesRemote::IsOwnRemotePath(const AString& path) const {
    const AString prefix = RemotePathPrefix();
    // Strictly longer than the prefix, so the prefix alone is not a path of this server.
    return path.GetLength() > prefix.GetLength() && path.Left(prefix.GetLength()) == prefix;
}

int ADirTunesRemote::Open(const AString* root, uint32_t flag, const CancelCallback& callback) {
    // Without a root the root path stays as it was, and an empty root is sent to the server.
    if (root)
        SetRootPath(*root);
    Clear();
    return ReadSongList(root ? *root : AString(), flag, callback);
}

int ADirTunesRemote::ReadDirectory(const CancelCallback& callback, uint32_t flag) {
    Clear();
    return ReadSongList(AString(), flag, callback);
}

int ADirTunesRemote::RequestSongList(const AString& root, uint32_t flag, const CancelCallback& cancel,
                                     std::vector<uint8_t>& answer) {
    SessionPayload payload(m_sessionID);
    // Payload: session id, the flag twice as single bytes, then the root.
    payload.U8(flag).U8(flag).Text(root);
    if (payload.Result() != 0)
        return payload.Result();
    return Exchange(linkcodes::kInitWPath, payload.Stream(), answer, kLinkSilenceLimit, true, cancel);
}

// A server started again since the session began (or one that let the session expire while the list
// was idle) refuses it: the list is read in a new session, as a two-way sync must read the side again
// after its run to remember it.
int ADirTunesRemote::ReadSongList(const AString& root, uint32_t flag, const CancelCallback& cancel) {
    std::vector<uint8_t> answer;
    std::vector<RemoteSong> songs;
    int result = RequestSongList(root, flag, cancel, answer);
    // Only a list that had a session starts a new one. If that start fails, the refusal is the
    // result.
    if (result == kSessionRefused && m_sessionID != 0) {
        EndSession();
        // The song list is asked for once more in the new session, and no further.
        if (StartSession() == 0)
            result = RequestSongList(root, flag, cancel, answer);
    }
    if (result == 0)
        result = RemoteSongList::Read(answer, songs);
    if (result == 0)
        result = TakeSongList(songs);
    if (result != 0)
        LogFailure("InitWPath");
    return result;
}

// The songs are checked whole before any is taken: each must name its own place in the answer and a
// file of this server.
int ADirTunesRemote::TakeSongList(std::vector<RemoteSong>& songs) {
    // Every song is checked before any is added, so a bad answer leaves the lists as Clear left
    // them.
    for (size_t i = 0; i < songs.size(); ++i) {
        // Separators are turned to backslashes before the index is read from the entry.
        songs[i].entry.Replace(u'/', u'\\');
        // The third song's entry must end in ":2" after its last '?', and its path must carry this
        // server's prefix.
        if (static_cast<size_t>(IndexOfEntry(songs[i].entry)) != i || !IsOwnRemotePath(songs[i].path))
            return kErrorEndOfStream;
    }
    RemoteFileCache& cache = RemoteFileCache::Instance();
    // The answer is what the server says now: what the cache kept of an earlier answer may be stale,
    // and then nothing it kept is trusted. Asked before any song is added, so the cache sorts itself
    // once, not once per song.
    std::vector<bool> known(songs.size());
    // All lookups happen before the first Add.
    for (size_t i = 0; i < songs.size(); ++i) {
        FileInfo cached;
        known[i] = cache.Find(songs[i].path, &cached) >= 0;
        // One mismatch empties the whole cache and marks every song unknown, so each is added
        // afresh.
        if (known[i] && !SameFileInfo(cached, songs[i].info)) {
            cache.Clear();
            known.assign(songs.size(), false);
            break;
        }
    }
    for (size_t i = 0; i < songs.size(); ++i) {
        // Unknown songs are added to the cache with the server's information.
        const RemoteSong& song = songs[i];
        if (!known[i])
            cache.Add(song.path, song.info, false);
        // The four lists grow in step, so index i in each is the same song.
        m_entries.Add(song.entry, song.info.modTime);
        m_remotePaths.Add(song.path, song.info.modTime);
        m_songKeys.Add(song.key, 0);
        m_fileInfos.push_back(song.info);
    }
    return 0;
}

void ADirTunesRemote::Clear() {
    // After the base clears its entries, the three lists kept beside them are cleared too, so they
    // stay aligned at zero.
    ADir::Clear();
    m_remotePaths.RemoveAll();
    m_songKeys.RemoveAll();
    m_fileInfos.clear();
}

int ADirTunesRemote::IndexOfEntry(const AString& entry) const {
    // Only the last '?' counts, and the ':' is searched from it, so colons earlier in the entry
    // are ignored.
    const int question = entry.ReverseFind(u'?');
    if (question < 0)
        return -1;
    const int colon = entry.Find(u':', question);
    // A ':' at the very end leaves no number.
    if (colon < 0 || colon + 1 >= entry.GetLength())
        return -1;
    const AString number = entry.Mid(colon + 1);
    // Only digits are allowed, with no sign or spaces.
    for (const char16_t c : number.GetCString()) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    // Nine digits at most keep ToInt within int: 999,999,999 fits. So "a.mp3?srv:12" gives 12.
    if (number.GetLength() > 9)
        return -1;
    return number.ToInt(10);
}

int ADirTunesRemote::GetFullPath(const AString& entry, AString& out, uint32_t) {
    const int index = IndexOfEntry(entry);
    // Bounded by the paths list, which Load may fill without entries.
    if (index < 0 || index >= m_remotePaths.GetCount())
        return kErrorEndOfStream;
    out = m_remotePaths.GetName(index);
    return 0;
}

bool ADirTunesRemote::GetListedFileInfo(const AString& entry, FileInfo& info) const {
    const int index = IndexOfEntry(entry);
    // Loaded or taken lists may have fewer records than paths, and those entries report none.
    if (index < 0 || static_cast<size_t>(index) >= m_fileInfos.size())
        return false;
    info = m_fileInfos[index];
    return true;
}

// The taken entry's number names its place here, where its remote path goes; a list loaded from its
// record knows no keys or file information, so they may lag behind the paths.
int ADirTunesRemote::TakeEntry(ADir& from, int index) {
    // Only lists of this server kind or library lists can be taken from.
    if (auto* other = dynamic_cast<ADirTunesRemote*>(&from))
        return TakeServerEntry(*other, index);
    if (dynamic_cast<ADirTunesSource*>(&from))
        return TakeLibraryEntry(from, index);
    return kErrorNotSupported;
}

int ADirTunesRemote::TakeServerEntry(ADirTunesRemote& other, int index) {
    const AString* entry = other.GetEntry(index);
    AString path;
    // An entry whose path cannot be resolved is refused before anything is appended.
    if (!entry || other.GetFullPath(*entry, path, 0) != 0)
        return kErrorInvalidElement;
    // The prefix up to and with the ':' after the last '?' is kept: "a.mp3?srv:7" taken as the
    // fourth song here becomes "a.mp3?srv:3".
    const int colon = entry->Find(u':', entry->ReverseFind(u'?'));
    AppendTaken(other, *entry, entry->Left(colon + 1), path, other.GetSongKey(*entry),
                other.m_entries.GetModTime(index));
    return 0;
}

// A song a sync carried here from a library of this computer: the server chose where its file went,
// so the entry has no remote path.
int ADirTunesRemote::TakeLibraryEntry(ADir& from, int index) {
    const AString* entry = from.GetEntry(index);
    if (!entry)
        return kErrorInvalidElement;
    // Copied before AppendTaken, which reads `from` again.
    const AString taken = *entry;
    // "Music\a.mp3" taken at place 5 becomes "Music\a.mp3:5", with an empty path and key.
    AppendTaken(from, taken, taken + ":", AString(), AString(), std::nullopt);
    return 0;
}

void ADirTunesRemote::AppendTaken(const ADir& from, const AString& entry, const AString& numberedAs,
                                  const AString& path, const AString& key, std::optional<uint64_t> entryTime) {
    // The new index is the count of paths, which every append raises by one.
    const int place = m_remotePaths.GetCount();
    FileInfo info;
    const bool listed = from.GetListedFileInfo(entry, info);
    // The record is added only when the list is exactly at this index. A list that already lags
    // keeps lagging rather than shifting records onto other songs.
    if (listed && m_fileInfos.size() == static_cast<size_t>(place))
        m_fileInfos.push_back(info);
    // Taken in order: the other list's entry time, then the listed modification time, then 0.
    const uint64_t modTime = entryTime.value_or(listed ? info.modTime : 0);
    // Missing keys are filled with empty ones, so the new key lands at index `place`.
    while (m_songKeys.GetCount() < place)
        m_songKeys.Add(AString(), 0);
    m_songKeys.Add(key, 0);
    m_remotePaths.Add(path, modTime);
    m_entries.Add(numberedAs + AString::FromInt(place), modTime);
}

AString ADirTunesRemote::GetSongKey(const AString& entry) {
    const int index = IndexOfEntry(entry);
    if (index < 0 || index >= m_songKeys.GetCount())
        return AString();
    return m_songKeys.GetName(index);
}

AString ADirTunesRemote::ServerEntry(const AString& path) const {
    AString entry = path;
    // With root "R", the path "R\a.mp3" becomes "a.mp3" once the leading separator is gone.
    if (!m_rootPath.IsEmpty() && entry.Left(m_rootPath.GetLength()) == m_rootPath)
        entry = entry.Mid(m_rootPath.GetLength());
    while (!entry.IsEmpty() && entry.GetAt(0) == kPathSeparator)
        entry = entry.Mid(1);
    return entry;
}

int ADirTunesRemote::RemoveEntry(int index, uint32_t deleteFile, uint32_t skip) {
    return ADir::RemoveEntry(index, deleteFile, skip);
}

int ADirTunesRemote::DeleteFile(const AString& path, uint32_t flag, uint32_t skip) {
    SessionPayload payload(m_sessionID);
    // Payload: session id, flag and skip as bytes, then the entry as the server lists it.
    payload.U8(flag).U8(skip).Text(ServerEntry(path));
    if (payload.Result() != 0)
        return payload.Result();
    std::vector<uint8_t> answer;
    AString file;
    // Resolved before the request, and the cached file is dropped only when the delete succeeded
    // and the entry resolved.
    const bool known = GetFullPath(path, file, 0) == 0;
    const int result = Exchange(linkcodes::kRemoteDeleteFile, payload.Stream(), answer, kChangeTimeout, false);
    if (result == 0 && known)
        RemoteFileCache::Instance().Remove(file);
    return result;
}

int ADirTunesRemote::UpdateSongInfo(const AString& entry, const AString& key, const ITunesPlayDataFields& fields) {
    SessionPayload payload(m_sessionID);
    payload.Text(ServerEntry(entry)).Text(key);
    // Each play-data flag goes out as one byte, nonzero as 1.
    for (const uint8_t flag : PlayDataFlags::Write(fields))
        payload.U8(flag);
    if (payload.Result() != 0)
        return payload.Result();
    std::vector<uint8_t> answer;
    return Exchange(linkcodes::kUpdateRemoteSongInfo, payload.Stream(), answer, kChangeTimeout, false);
}

int ADirTunesRemote::CreateSyncPlayList(const AString& name) {
    const int result = CreateRemotePlayList(name);
    // The playlist name is set only after the server has created it.
    if (result == 0)
        SetPlayListName(name);
    return result;
}

int ADirTunesRemote::PlaceFileInLibrary(const AString&, const AString& file, AString& target, uint32_t& copied,
                                        const CancelCallback& callback) {
    return AddITunesReadyFile(file, target, AString(), copied, callback);
}

int ADirTunesRemote::AddFileToLibrary(const AString& file, AString& keptFile, const CancelCallback& callback) {
    // The path is kept unchanged.
    keptFile = file;
    return AddSongFromDisk(file, nullptr, callback);
}

int ADirTunesRemote::AddPlacedSong(const AString& file, const AString* key, const CancelCallback& cancel) {
    return AddSongFromDisk(file, key, cancel);
}

void ADirTunesRemote::SetServerAddress(const std::string& address, const AString* name) {
    // Stored before the loop, so RemotePathPrefix already names the new address.
    m_serverAddress = address;
    if (name)
        m_serverName = *name;
    AFileList moved;
    for (int i = 0; i < m_remotePaths.GetCount(); ++i) {
        const AString& path = m_remotePaths.GetName(i);
        // "?old:/a.mp3" becomes "?new:/a.mp3", while "C:\a.mp3", with its colon at 1, stays.
        const int colon = path.Find(u':');
        // A path whose host has fewer than two characters is no remote path: it stays.
        const AString rewritten = colon > 2 ? RemotePathPrefix() + path.Mid(colon + 1) : path;
        moved.Add(rewritten, m_remotePaths.GetModTime(i));
    }
    m_remotePaths = std::move(moved);
}

void ADirTunesRemote::CopySettings(const ADir& other) {
    const auto* remote = dynamic_cast<const ADirTunesRemote*>(&other);
    const auto* tunes = dynamic_cast<const ADirTunes*>(&other);
    // Lists that are not library lists take only the base song-list settings.
    if (!tunes) {
        ADirSong::CopySettings(other);
        return;
    }
    CopyTunesSettings(*tunes);
    if (!remote)
        return;
    SetServerAddress(remote->m_serverAddress, &remote->m_serverName);
    // The link pointer is shared, and neither list owns it.
    m_link = remote->m_link;
}

AString& ADirTunesRemote::GetDescription(AString& out, uint32_t noPrefix) {
    AString library;
    ADirTunes::GetDescription(library, noPrefix);
    // For example "srv: " followed by the library list's own description.
    out = m_serverName + ": " + library;
    return out;
}

int ADirTunesRemote::IsPlayListReadOnly() {
    AString name;
    // The name is read before the lock is taken.
    GetPlayListName(name);
    std::lock_guard lock(m_cacheLock);
    if (name.IsEmpty() || !m_playLists)
        return 0;
    for (const RemotePlayList& playList : *m_playLists) {
        // Names match case-insensitively. Any kind but a user playlist is read-only, and an
        // unknown name or an empty cache gives 0.
        if (playList.name.CompareNoCase(name) == 0)
            return playList.kind == RemotePlayList::kUser ? 0 : 1;
    }
    return 0;
}

int ADirTunesRemote::GetPlayListNames(std::vector<AString>& names, uint32_t all, uint32_t skipSpecial) {
    // Fills the cache first if needed, outside the lock.
    GetListCount();
    const AString library = GetLibraryPlayListName();
    std::lock_guard lock(m_cacheLock);
    if (!m_playLists)
        return 0;
    for (const RemotePlayList& playList : *m_playLists) {
        // Without `all`, the library playlist and "Main Library" are skipped. Names are appended,
        // and the vector is never cleared.
        if (!all && (playList.name == library || playList.name == kMainLibraryName))
            continue;
        if (skipSpecial && playList.kind != RemotePlayList::kUser)
            continue;
        names.push_back(playList.name);
    }
    return 0;
}

int ADirTunesRemote::Save(AFile& stream, uint32_t flag) {
    using namespace recordio;
    // The record word comes first, then the base settings, four texts and the remote paths.
    if (const int result = WriteU32(stream, kRecordWord))
        return result;
    if (const int result = ADirSong::Save(stream, flag))
        return result;
    AString playList;
    GetPlayListName(playList);
    // With no local IPv4 address, an empty text is written in its place.
    const std::optional<uint32_t> localAddress = nativesockets::GetLocalIPv4();
    const AString texts[] = {
        playList,
        AString(nativesockets::GetHostName()),
        AString(localAddress ? nativesockets::FormatIPv4(*localAddress) : std::string()),
        AString(m_serverAddress),
    };
    // The order here must match Load's reads.
    for (const AString& text : texts) {
        if (const int result = text.Serialize(stream))
            return result;
    }
    return m_remotePaths.Serialize(stream);
}

int ADirTunesRemote::Load(AFile& stream, uint32_t flag) {
    using namespace recordio;
    if (const int result = ReadVersion(stream, kRecordWord))
        return result;
    if (const int result = ADirSong::Load(stream, flag))
        return result;
    AString playList;
    if (const int result = playList.Load(stream))
        return result;
    // The playlist name is the only one of the texts that Load applies.
    SetPlayListName(playList);
    // This computer's name and address and the server's as they were when the list was saved.
    for (int i = 0; i < 3; ++i) {
        // All three are read only to keep the stream in step, so Load restores no server address.
        AString dropped;
        if (const int result = dropped.Load(stream))
            return result;
    }
    // Only the paths are restored, so keys and file records lag behind them until a song list is
    // read.
    return m_remotePaths.Load(stream);
}

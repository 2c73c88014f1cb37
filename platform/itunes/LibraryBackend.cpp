/*
 * Keeps the library source in step with its file on disk. Open reads the file or starts an empty
 * library. BeginChange takes the lock file and rereads the file if it changed. CommitChange marks
 * the model dirty and either wakes the deferred saver or saves at once. EndChange releases the
 * lock when nothing is unsaved. SaveNow writes the whole text through a replacement file, records
 * the use and releases the lock. A failed save keeps its reason in m_saveFailure, and RollBack
 * rereads the file to undo unsaved changes.
 */
#include "platform/itunes/LibraryBackend.h"

#include "platform/files/NativeFiles.h"
#include "platform/files/ReplacementFile.h"
#include "platform/itunes/FileUrl.h"
#include "platform/itunes/PathLevels.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace itunesapp {
namespace {

constexpr char kLockSuffix[] = ".lock";
constexpr char kMusicFolderName[] = "iTunes Music";
constexpr mode_t kNewFileMode = 0644;

// These errors mean the folder or disk refuses writing, not that another holder has the lock:
// TakeLock reports them as NotSaved and every other failure as Failed.
bool IsWriteError(int error) {
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

// The lock is a dot-prefixed sibling of the library file: the file's last level with ".lock"
// appended, in the same folder.
std::string LockPathOf(const std::string& file) {
    std::string name = ".";
    name.append(LastLevel(file)).append(kLockSuffix);
    return JoinPath(nativefiles::ParentOf(file), {name});
}

// Sixteen upper-case hex digits, zero-padded, so the buffer needs 17 bytes with the terminator.
std::string RandomHex64(MediaModel& model) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIX64, model.NewPersistentID());
    return text;
}

} // namespace

LibraryBackend::LibraryBackend(std::string file, std::shared_ptr<TagReader> tagReader, Timing timing,
                               std::mutex& instanceMutex, UsedLibraryRecord usedLibraries)
    : SourceBackend(kSourceID, SourceKind::Library, std::move(tagReader)), m_file(std::move(file)),
      m_timing(timing), m_instanceMutex(instanceMutex), m_usedLibraries(std::move(usedLibraries)),
      m_lock(LockPathOf(m_file)) {
    // Without a positive quiet time m_saver stays null, and CommitChange saves before it returns.
    // The callback locks the instance mutex itself because the saver calls it outside any locked
    // call.
    if (m_timing.quietTime.count() > 0) {
        m_saver = std::make_unique<DeferredSaver>(m_timing.quietTime, m_timing.longestDelay, [this] {
            std::lock_guard lock(m_instanceMutex);
            return !m_dirty || SaveNow();
        });
    }
}

LibraryBackend::~LibraryBackend() {
    // The saver goes first so its callback cannot run while the object is being destroyed; then
    // whatever is still unsaved is written.
    m_saver.reset();
    if (m_dirty)
        SaveNow();
}

bool LibraryBackend::Open(bool chosen) {
    if (!FileIdentity::Of(m_file).exists) {
        // Whether a missing file is a problem depends on the record of used libraries and on
        // whether the user chose it. A non-empty m_unreadable makes BeginChange refuse every
        // change.
        m_missing = MissingLibrary::At(m_file, m_usedLibraries, chosen);
        if (m_missing.IsMissing()) {
            m_unreadable = m_missing.Problem();
            return false;
        }
        StartNewLibrary();
        return true;
    }
    LibraryHeader header;
    MediaModel model;
    // Reading into locals leaves the current header and model untouched when the file cannot be
    // read.
    if (!ReadFile(header, model, m_identity, m_unreadable))
        return false;
    RecordUse();
    m_header = std::move(header);
    m_model = std::move(model);
    m_epoch = NewEpoch();
    return true;
}

void LibraryBackend::StartNewLibrary() {
    m_model = MediaModel();
    m_model.Complete(kLibraryPlaylistName);
    m_header = LibraryHeader();
    m_header.musicFolderUrl =
        FileUrlFromPath(JoinPath(nativefiles::ParentOf(m_file), {kMusicFolderName, ""}));
    m_header.libraryPersistentID = RandomHex64(m_model);
    // An empty identity makes HasFile false until the first save, and RollBack then restarts the
    // library instead of rereading it.
    m_identity = FileIdentity();
    m_epoch = NewEpoch();
}

void LibraryBackend::Refresh(ChangeSet& changes) {
    // While a change is unsaved this process holds the lock: nobody else can have saved.
    if (m_dirty)
        return;
    const FileIdentity now = FileIdentity::Of(m_file);
    // A library file that disappeared keeps what is known: the next save writes it again.
    if (!now.exists || now == m_identity)
        return;
    LibraryHeader header;
    MediaModel model;
    FileIdentity identity;
    std::string problem;
    if (!ReadFile(header, model, identity, problem)) {
        // Read again only once the file changes again.
        m_identity = now;
        m_unreadable = std::move(problem);
        return;
    }
    m_unreadable.clear();
    m_header = std::move(header);
    m_identity = identity;
    ReplaceModel(std::move(model), changes);
}

Status LibraryBackend::AddFiles(const std::vector<std::string>& paths, std::vector<int32_t>& added,
                                ChangeSet& changes) {
    return Change(changes, [&] {
        std::unordered_set<std::string> seen;
        for (const std::string& path : paths) {
            TrackRecord track;
            // Skips a path repeated in this call, a path the model already holds, and a file
            // ReadSongFile rejects.
            if (!seen.insert(path).second || m_model.TrackAt(path) || !ReadSongFile(path, track))
                continue;
            track.id = m_model.NewID();
            track.persistentID = m_model.NewPersistentID();
            added.push_back(track.id);
            m_model.AddTrack(std::move(track));
        }
        if (added.empty())
            return Status::Ok;
        // One commit covers the whole batch. If it fails, CommitChange has already rolled the
        // model back, so the ids are dropped and the subscribers never hear of them.
        Edit edit{Edit::Kind::TrackFields, added.front()};
        if (const Status committed = CommitChange(edit); committed != Status::Ok) {
            added.clear();
            return committed;
        }
        for (const int32_t id : added)
            changes.TrackChanged(SourceID(), m_model, id);
        return Status::Ok;
    });
}

bool LibraryBackend::Flush() {
    return !m_dirty || SaveNow();
}

bool LibraryBackend::FlushOrRollBack(ChangeSet& undone) {
    if (Flush())
        return true;
    RollBack(undone);
    return false;
}

std::string LibraryBackend::Problem() const {
    return m_unreadable.empty() ? std::string() : m_file + ": " + m_unreadable;
}

Status LibraryBackend::BeginChange(ChangeSet& changes) {
    // Refusals come first. A held lock means an earlier change is still unsaved, so there is
    // nothing to reread.
    if (!m_unreadable.empty())
        return Status::Unreadable;
    if (m_saveFailed)
        return Status::NotSaved;
    if (m_lock.Held())
        return Status::Ok;
    if (const Status locked = TakeLock(); locked != Status::Ok)
        return locked;
    // Picks up what the other program saved before this change builds on it; if that reread left
    // the file unreadable, the lock is handed back.
    Refresh(changes);
    if (!m_unreadable.empty()) {
        m_lock.Release();
        return Status::Unreadable;
    }
    return Status::Ok;
}

Status LibraryBackend::TakeLock() {
    std::error_code ignored;
    // The folder is created first so that a new library's lock file can be made in it.
    std::filesystem::create_directories(nativefiles::ParentOf(m_file), ignored);
    if (m_lock.Acquire(m_timing.lockTimeout))
        return Status::Ok;
    if (!IsWriteError(m_lock.LastError()))
        return Status::Failed;
    SaveFailed(m_lock.LastError());
    return Status::NotSaved;
}

// A change that was refused, or needed no saving, leaves the library to the other program.
void LibraryBackend::EndChange() {
    if (!m_dirty)
        m_lock.Release();
}

Status LibraryBackend::CommitChange(Edit&) {
    // Without a saver the save happens here; on failure the edit is undone so the model matches
    // the file again.
    m_dirty = true;
    if (m_saver) {
        m_saver->Touch();
        return Status::Ok;
    }
    if (SaveNow())
        return Status::Ok;
    ChangeSet unsaved; // the subscribers never heard of the change that is undone
    RollBack(unsaved);
    return Status::NotSaved;
}

void LibraryBackend::RollBack(ChangeSet& undone) {
    LibraryHeader header;
    MediaModel model;
    FileIdentity identity;
    std::string problem;
    // A library never saved is undone by starting empty again, and the lost tracks and playlists
    // are reported through `undone`.
    if (!m_identity.exists) {
        const MediaModel unsaved = std::move(m_model);
        StartNewLibrary();
        undone.AddDifferences(SourceID(), unsaved, m_model);
    } else if (ReadFile(header, model, identity, problem)) {
        m_header = std::move(header);
        m_identity = identity;
        ReplaceModel(std::move(model), undone);
    } else {
        // m_dirty and m_saveFailed stay set and the lock stays held, so BeginChange keeps
        // answering NotSaved.
        return; // the change stays unsaved, and the library refuses further changes
    }
    m_dirty = false;
    m_saveFailed = false;
    m_lock.Release();
}

bool LibraryBackend::Reads(const std::string& file, std::string& problem) {
    LibraryHeader header;
    MediaModel model;
    FileIdentity identity;
    return ReadFile(file, header, model, identity, problem);
}

bool LibraryBackend::ReadFile(const std::string& path, LibraryHeader& header, MediaModel& model,
                              FileIdentity& identity, std::string& problem) {
    const nativefiles::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        problem = std::strerror(errno);
        return false;
    }
    identity = FileIdentity::OfDescriptor(file.Get());
    std::string text;
    // Reserving the file's size up front lets the read fill the text without growing it.
    text.reserve(identity.size);
    if (!nativefiles::ReadToEnd(file.Get(), text)) {
        problem = std::strerror(errno);
        return false;
    }
    return ReadLibraryText(text, header, model, problem);
}

bool LibraryBackend::SaveNow() {
    // m_renderedTexts reuses the text of tracks and playlists unchanged since the last save.
    if (!WriteFile(WriteLibraryText(m_header, m_model, std::time(nullptr), m_renderedTexts))) {
        m_saveFailed = true;
        return false;
    }
    RecordUse();
    m_dirty = false;
    m_saveFailed = false;
    m_saveFailure = SaveFailure();
    if (m_saver)
        m_saver->Clear();
    // The lock is released only after a good save; after a failed save it stays held, so the other
    // program cannot write over the unsaved changes.
    m_lock.Release();
    return true;
}

bool LibraryBackend::WriteFile(const LibraryText& text) {
    std::error_code ignored;
    std::filesystem::create_directories(nativefiles::ParentOf(m_file), ignored);
    // Root would write into a folder without its write bit: the user made it read-only.
    if (nativefiles::GetStatus(nativefiles::ParentOf(m_file)).isReadOnly)
        return SaveFailed(EACCES);
    nativefiles::ReplacementFile replacement;
    errno = 0;
    if (!replacement.Begin(m_file))
        return SaveFailed(errno);
    nativefiles::FileDescriptor& file = replacement.File();
    // A new version already took the old file's mode and access list; setting the mode again would
    // rewrite the list's mask.
    struct stat old {};
    // Only a file that did not exist before gets kNewFileMode.
    if (stat(m_file.c_str(), &old) != 0)
        fchmod(file.Get(), kNewFileMode);
    if (!nativefiles::WriteAll(file.Get(), text.Pieces()))
        return SaveFailed(errno);
    const FileIdentity identity = FileIdentity::OfDescriptor(file.Get());
    // errno is cleared so that a failure which sets no error reaches SaveFailed as 0 and is
    // reported as EIO.
    errno = 0;
    const bool whole = replacement.PutInPlace(text.Size());
    const int error = errno;
    // A folder that could not be flushed still holds the new file: know it as ours, but report the
    // save as failed so that it is made again.
    if (replacement.IsPlaced())
        m_identity = identity;
    return whole || SaveFailed(error);
}

void LibraryBackend::RecordUse() {
    // The file is added to the used-library record only once per backend.
    if (!m_useRecorded)
        m_usedLibraries.Add(m_file);
    m_useRecorded = true;
}

bool LibraryBackend::SaveFailed(int systemError) {
    // A step that failed without saying why is taken for a failure of the disk.
    m_saveFailure.systemError = systemError != 0 ? systemError : EIO;
    m_saveFailure.problem = m_file + ": " + std::strerror(m_saveFailure.systemError);
    return false;
}

} // namespace itunesapp

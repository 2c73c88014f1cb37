#pragma once
// The library source, kept in the library file that both programs share. A change is made under the
// lock of the file (taken at the first unsaved change, after reading the file again when the other
// program saved it since) and saved later by a deferred saver, or at once when no delay is set: the
// new text goes into a temporary file beside the old one, is synced and renamed over it. A file that
// cannot be read is never saved over: the library then refuses every change, and Problem says why.
// A library file that is missing while a library was used before is such a file (see MissingLibrary);
// only a user who never had one starts with a new empty library.

#include "platform/itunes/DeferredSaver.h"
#include "platform/itunes/FileIdentity.h"
#include "platform/itunes/LibraryFile.h"
#include "platform/itunes/LockFile.h"
#include "platform/itunes/MissingLibrary.h"
#include "platform/itunes/SourceBackend.h"
#include "platform/itunes/UsedLibraryRecord.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace itunesapp {

class LibraryBackend : public SourceBackend {
public:
    struct Timing {
        std::chrono::milliseconds quietTime{0}; // 0: every change is saved before the call returns
        std::chrono::milliseconds longestDelay{0};
        std::chrono::milliseconds lockTimeout{0};
    };
    static constexpr int32_t kSourceID = 1;

    // `instanceMutex` is the one every call holds; the deferred saver takes it too. `usedLibraries`
    // remembers the library files that were read or written.
    LibraryBackend(std::string file, std::shared_ptr<TagReader> tagReader, Timing timing,
                   std::mutex& instanceMutex, UsedLibraryRecord usedLibraries);
    // Saves what is unsaved.
    ~LibraryBackend() override;

    // Reads the file, or starts an empty library when there is none and none was used there before;
    // false when it cannot be read, or is missing though it was used. A file the user chose counts as
    // used.
    bool Open(bool chosen);
    // Whether `file` reads as a library; why not in `problem`.
    static bool Reads(const std::string& file, std::string& problem);
    // The file and why it cannot be read; empty while it can.
    std::string Problem() const;
    // Set when Open refused a missing file.
    const MissingLibrary& Missing() const { return m_missing; }
    std::string Name() const override { return kLibraryPlaylistName; }
    const LibraryHeader& Header() const { return m_header; }
    // False for a new library until its first save.
    bool HasFile() const { return m_identity.exists; }
    void Refresh(ChangeSet& changes) override;
    Status AddFiles(const std::vector<std::string>& paths, std::vector<int32_t>& added,
                    ChangeSet& changes) override;
    // Saves unsaved changes now; false when that failed, and they stay unsaved.
    bool Flush();
    // Saves unsaved changes now. When that fails the library shows its file as it is: the unsaved
    // changes are undone, `undone` gets what the subscribers must hear of it, and LastSaveFailure
    // says why.
    bool FlushOrRollBack(ChangeSet& undone);
    // Why the last save failed; empty once a save succeeded.
    const SaveFailure& LastSaveFailure() const { return m_saveFailure; }

protected:
    Status BeginChange(ChangeSet& changes) override;
    Status CommitChange(Edit& edit) override;
    void EndChange() override;

private:
    // Reads the file with the identity of what was read; false when it is missing or cannot be read,
    // with the reason in `problem`.
    static bool ReadFile(const std::string& file, LibraryHeader& header, MediaModel& model, FileIdentity& identity,
                         std::string& problem);
    bool ReadFile(LibraryHeader& header, MediaModel& model, FileIdentity& identity, std::string& problem) const {
        return ReadFile(m_file, header, model, identity, problem);
    }
    void StartNewLibrary();
    // Once the file was read or written, a later start that misses it says so.
    void RecordUse();
    // Takes the lock before the first unsaved change; Failed while the other program holds it,
    // NotSaved when the library's folder cannot be written.
    Status TakeLock();
    bool SaveNow();
    bool WriteFile(const LibraryText& text);
    // Keeps why the save failed; false.
    bool SaveFailed(int systemError);
    // Shows the file as it is after a change could not be saved; `undone` gets the differences.
    void RollBack(ChangeSet& undone);

    const std::string m_file;
    const Timing m_timing;
    std::mutex& m_instanceMutex;
    const UsedLibraryRecord m_usedLibraries;
    bool m_useRecorded = false;
    LibraryHeader m_header;
    LibraryTextCache m_renderedTexts;
    FileIdentity m_identity;
    LockFile m_lock;
    bool m_dirty = false;
    bool m_saveFailed = false;
    SaveFailure m_saveFailure;
    MissingLibrary m_missing;
    std::string m_unreadable; // why the file cannot be read; empty while it can
    std::unique_ptr<DeferredSaver> m_saver;
};

} // namespace itunesapp

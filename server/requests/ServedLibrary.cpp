/*
 * Gives all handlers one view of the local library. WhileUnreachable retries an attempt every 5 ms
 * while its code says the application cannot be reached, until the connect limit. IsTrackFile
 * caches the paths that tracks name, and reads them again when the library file's stamp
 * (modification time, size and inode) differs or a change has marked the cache stale.
 * ChangeDurably runs changes one at a time under their own mutex, saves only a change that stands,
 * and then marks the cache stale.
 */
#include "server/requests/ServedLibrary.h"

#include "foundation/ErrorCodes.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/MusicFolder.h"
#include "platform/paths/MusicHome.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr auto kConnectPause = std::chrono::milliseconds(5);
constexpr const char* kLibraryFile = "/iTunes/iTunes Music Library.xml";


int SaveLibrary() {
    AString problem;
    return ITunes::SaveLibrary(problem);
}

bool IsUnreachable(int result) {
    // These codes mean "try again later"; any other code, success included, ends the retries.
    return result == kErrorNotConnected || result == kErrorITunesCall || result == kErrorITunesBusy;
}

} // namespace

int ServedLibrary::WhileUnreachable(const std::function<int()>& attempt) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_connectLimitMs);
    for (;;) {
        const int result = attempt();
        // The limit is checked only after an attempt, so at least one attempt always runs.
        if (!IsUnreachable(result) || std::chrono::steady_clock::now() >= limit)
            return result;
        std::this_thread::sleep_for(kConnectPause);
    }
}

int ServedLibrary::Connect(ITunes& client) const {
    return WhileUnreachable([&client] { return client.Connect(); });
}

AString ServedLibrary::MusicFolder() const {
    return ReadMusicFolder();
}

ServedLibrary::Stamp ServedLibrary::LibraryStamp() {
    struct stat status {};
    const std::string file = nativepaths::MusicHome() + kLibraryFile;
    // A missing file gives the default stamp, whose size of -1 differs from that of any real file.
    if (stat(file.c_str(), &status) != 0)
        return Stamp();
    // The time in nanoseconds: 5 s and 200 ns give 5000000200.
    return Stamp{static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                 static_cast<int64_t>(status.st_size), static_cast<uint64_t>(status.st_ino)};
}

bool ServedLibrary::ReadTrackFiles() const {
    // Cleared first, so a failed read leaves no paths from an older read.
    m_trackFiles.clear();
    ITunes client;
    if (Connect(client) != 0 || client.LoadMasterList(false, AString(), nullptr, CancelCallback(), nullptr) != 0)
        return false;
    for (int i = 0; i < client.GetSongCount(); ++i) {
        if (const ITunesSong* song = client.GetSongAt(i))
            m_trackFiles.insert(song->GetPath().GetCString());
    }
    return true;
}

bool ServedLibrary::IsTrackFile(const AString& path) const {
    std::lock_guard lock(m_lock);
    const Stamp stamp = LibraryStamp();
    // A failed read leaves m_known false, so the next call reads again.
    if (!m_known || !(stamp == m_stamp)) {
        m_known = ReadTrackFiles();
        m_stamp = stamp;
    }
    return m_known && m_trackFiles.count(path.GetCString()) > 0;
}

bool ServedLibrary::ChangeStands(int result) {
    // An added song whose only fault was the "Last Sync" playlist is kept, as the client keeps it.
    return result == 0 || result == kErrorLastSyncPlayList;
}

int ServedLibrary::ChangeDurably(const std::function<int()>& change, const std::function<int()>& save) const {
    const std::lock_guard inTurn(m_changes);
    const int changed = change();
    // A change that does not stand is not saved; `saved` is then 0, and the change's own code is
    // answered.
    const int saved = ChangeStands(changed) ? (save ? save() : SaveLibrary()) : 0;
    // Marked stale on every path, so the next IsTrackFile reads the tracks again.
    Changed();
    return saved != 0 ? saved : changed;
}

void ServedLibrary::Changed() const {
    std::lock_guard lock(m_lock);
    m_known = false;
}

#pragma once
// The running stand-in application: the library it keeps in its file, the mounted iPods it shows as
// sources, its subscribers, and the hooks with which tests make it busy, quit or refuse an add. The
// process has one running instance, which Application::Create reaches; the library layer installs
// its services there at start-up. Tests may make further instances, each as another program would
// be: two instances on one library file share it through the file's lock.

#include "platform/itunes/ITunesTypes.h"
#include "platform/itunes/MissingLibrary.h"
#include "platform/itunes/PodDatabase.h"
#include "platform/itunes/TagReader.h"

#include <chrono>
#include <memory>
#include <string>

namespace nativevolumes {
class VolumeTable;
}

namespace itunesapp {

class InstanceState;

class ITunesInstance {
public:
    struct Setup {
        // Empty: "iTunes/iTunes Music Library.xml" in the user's music folder.
        std::string libraryFile;
        // The record of the library files used, so that a missing one is not taken for none (see
        // UsedLibraryRecord). Empty: its default place in the user's data folder.
        std::string usedLibraryRecord;
        std::shared_ptr<TagReader> tagReader;
        // Without one there are no iPod sources.
        PodDatabaseOpener podOpener;
        // Null: the system's table. A volume with "iPod_Control/iTunes/iTunesDB" is an iPod.
        const nativevolumes::VolumeTable* volumes = nullptr;
        // The library file is saved once changes rest for `quietTime`, at the latest `longestDelay`
        // after the first unsaved change; a quiet time of 0 saves every change before its call returns.
        std::chrono::milliseconds quietTime{250};
        std::chrono::milliseconds longestDelay{3000};
        // How long a change waits for the other program's unsaved changes.
        std::chrono::milliseconds lockTimeout{10000};
    };

    explicit ITunesInstance(Setup setup);
    // Saves what is unsaved.
    ~ITunesInstance();
    ITunesInstance(const ITunesInstance&) = delete;
    ITunesInstance& operator=(const ITunesInstance&) = delete;

    // At start-up, before the first Application::Create: the running instance quits (its objects answer
    // Gone) and starts afresh with these services. Until then it reads no song files and shows no iPods.
    static void Install(Setup setup);
    static ITunesInstance& Running();

    // Test hooks. While busy, Application::Create answers Busy.
    void SetBusy(bool busy);
    // The next `calls` calls of AddFile or AddFiles fail without adding anything.
    void RefuseAdds(int calls);
    // Saves, tells the subscribers that the application quits and makes every object of it answer
    // Gone; the next Application::Create starts it again.
    void Quit();
    // Quits, and the next Application::Create reads the library again from the place chosen by then
    // (see UseLibrary). False when the library could not be saved: it is kept as it is open.
    bool ReopenLibrary();

    // Saves unsaved changes of the library now; false when the save failed.
    bool Flush();
    // Saves unsaved changes of the library now. When that fails the library shows its file as it is
    // again (its unsaved changes are undone and the subscribers hear of it), and `failure` says why.
    bool FlushOrRollBack(SaveFailure& failure);
    // Why the library's last save failed; empty once a save succeeded.
    SaveFailure LastSaveFailure() const;
    // The library file and why it cannot be read (when Application::Create or a change answered
    // Unreadable); empty while it can.
    std::string LibraryProblem() const;
    // The library file found missing at the last start, and the library used before elsewhere (see
    // MissingLibrary); nothing while the library is open or unreadable for another reason.
    MissingLibrary Missing() const;
    // The user's answers to a missing library, followed from the next start on by this program and the
    // other: open `file` in its place (only a file that reads as a library is taken; why not in
    // `problem`), or forget every library used before and the one chosen, so that a new empty one
    // starts in the music folder. False when the answer cannot be kept.
    bool UseLibrary(const std::string& file, std::string* problem = nullptr);
    bool ForgetUsedLibraries();
    // Once: what the user should hear of the library the start opened, when the library chosen in
    // place of a missing one is gone and the music folder's was opened instead; empty otherwise.
    // `missingChoice` (when given) gets the chosen library that is gone.
    std::string TakeLibraryNotice(std::string* missingChoice = nullptr);

    const std::shared_ptr<InstanceState>& State() const { return m_state; }

private:
    std::shared_ptr<InstanceState> m_state;
};

} // namespace itunesapp

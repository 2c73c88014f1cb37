#pragma once
// A song sync with another computer's library as a user runs it: the server program started as a user
// starts it, this process in the main program's place with a library of its own, and the sync set the
// main program makes for a host it found, in the mode "Sync" (both ways, with deletions).

#include "HelperProgramFixture.h"
#include "app/devices/DeviceSyncSet.h"
#include "support/RecordingUserInterface.h"
#include "sync/HeadlessActionPresenter.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How many actions of each kind (SyncDisplayIndex) the action lists held, list by list.
using ActionCounts = std::map<uint32_t, int>;

class RemoteSongSyncFixture : public HelperProgramFixture {
protected:
    // The buttons of a question.
    static constexpr int kYes = 0;
    static constexpr int kYesToAll = 2;

    // The library of this side: two songs the server has too, and two of its own.
    static const std::vector<HelperSong>& LocalSongs();

    void SetUp() override;
    void TearDown() override;

    // The set the main program makes when the user picks the host, each list confirmed as shown.
    std::unique_ptr<DeviceSyncSet> HostSet();
    // A run as the start button starts it, the user answering "Yes to All" to every question unless
    // other answers are given: its result; `shown` holds the actions it showed.
    int Run(DeviceSyncSet& set, const CancelCallback& cancel = CancelCallback(),
            std::initializer_list<int> answers = {kYesToAll, kYesToAll, kYesToAll, kYesToAll});
    // What the latest run logged, and whether it logged `text`.
    std::string RunLog() const;
    bool Logged(const std::string& text) const;
    // The main program ends, saving the set as the window does, and starts again: a new link, a new
    // session and the set read back from its file. `whileClosed` runs with this side's library closed.
    void RestartMainProgram(std::unique_ptr<DeviceSyncSet>& set,
                            const std::function<void()>& whileClosed = std::function<void()>());
    // The server program ends well and starts again; `whileStopped` runs in between.
    void RestartServer(const std::function<void()>& whileStopped = std::function<void()>());
    void StartServer();
    // A user of the other computer removes the song of `file` through its server program (as a sync of
    // another computer would); with `thenKilled` the program dies as soon as it answered, as at a power
    // cut.
    void RemoveThroughServer(const std::string& file, bool thenKilled);
    // The local music application quits and saves, so that another program may change or read its
    // library.
    static void QuitLocalApplication();

    std::string LocalFile(const std::string& file) const { return localLibrary.MusicFolder() + "/" + file; }
    std::string ServerFile(const std::string& file) const { return server->MusicFolder() + "/" + file; }

    LibraryHome localLibrary{local.Path()};
    ActionCounts shown;
    // Called once the user has confirmed a list, before its actions are carried out.
    std::function<void()> whenConfirmed;

private:
    bool CountShown(ASync& sync);

    int m_runLogStart = 0;
    // A run's answers are its own: a new one for each run.
    std::unique_ptr<RecordingUserInterface> m_user = std::make_unique<RecordingUserInterface>();
    HeadlessActionPresenter m_confirming{
        [this](ASync& sync, const SyncActionTexts&) { return CountShown(sync); }};
};

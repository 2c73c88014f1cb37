// The main program's memory in one session of a dozen operations, run in its window (offscreen) as a
// user runs it, at 5,000, 20,000 and 60,000 songs: a library and an iPod of the same songs, and an
// empty second iPod, both mounted. Once the window is idle after its start (its first data load
// ended): the library against the full iPod both ways, twice (nothing to do); the library copied to
// the second iPod, its action list of every song shown and cancelled, twice; a compare; the
// duplicates tool on the library (its list refused); the copy confirmed and performed (every song
// copied); a compare; the tool again; a compare.
//
// Printed: the memory after start, the peak of the session (VmHWM, reset at start) and the memory
// still held at its end (with the window still open), as resident size and as heap in use, with the
// ratios peak / start and end / start (goal: peak within 2x of start); and the session's length.
// Each size runs in a process of its own, forked before any Qt object exists, so that what one size
// leaves in the process (the heap's high water, Qt's caches) does not count in the next one's start.
// To see where the memory goes, attach a heap profiler to that process (heaptrack -p).

#include "OffscreenBenchmarkMain.h"
#include "ProcessMemory.h"
#include "SessionSides.h"
#include "app/dialogs/ActionListDialog.h"
#include "app/dialogs/ActionListView.h"
#include "app/dialogs/SyncActionListDlg.h"
#include "app/window/MainMessages.h"
#include "harness/AppTestHome.h"
#include "harness/ModalAnswers.h"
#include "harness/WindowUnderTest.h"
#include "platform/memory/FreedMemory.h"
#include "platform/ui/PrivateMessage.h"
#include "sync/SyncModeTables.h"
#include "widgets/ControlMessages.h"
#include "widgets/WidgetTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using benchmemory::Memory;
using benchsession::Sides;
using nativeui::PrivateMessage;

namespace {

constexpr auto kStepLimit = std::chrono::minutes(30);
constexpr int kRemoveDuplicatesFromITunes = 32837;
constexpr const char* kNothingToSync = "Nothing to Sync!";
constexpr const char* kNoDuplicates = "No Duplicates Detected!";

// What the session's process hands back to the benchmark.
struct SessionResult {
    bool ok = true;
    char failed[96] = {}; // the first step that failed or did other than expected
    Memory start;
    Memory end;
    double peakRss = 0;
    double seconds = 0;

    void Expect(bool done, const char* step) {
        if (!done && ok)
            std::snprintf(failed, sizeof failed, "%s", step);
        ok = ok && done;
    }
};

size_t FilesBelow(const std::string& folder) {
    size_t files = 0;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        files += item.is_regular_file() ? 1 : 0;
    return files;
}

// The user at the window: chooses an iPod and the sync's way, starts runs and tools, and answers what
// they show: a sync's action list executed or cancelled, a tool's list refused, every box with OK.
class SessionUser {
public:
    explicit SessionUser(WindowUnderTest& test)
        : m_test(test), m_watcher(AnswerBoxesAnd(m_answers, [this](QWidget* modal) { Answer(modal); })) {}

    bool Choose(const char* pod, SyncMode way) {
        const int entry = m_test.ChooserTexts().indexOf(QString::fromUtf8(pod));
        if (entry < 0 || !m_test.Controls().chooser.OnCommand(controlmsg::kComboFirstCommand + entry))
            return false;
        Drain();
        const ChooserEntry* chosen = m_test.Window().Chooser().Selected();
        if (!m_test.WaitIdle(kStepLimit) || !chosen || chosen->text != QString::fromUtf8(pod))
            return false;
        PrivateMessage::Post(&m_test.Window(), nativeui::kWmCommand,
                             nativeui::MakeWParam(mainmsg::kSyncTypeCommands[way], 0));
        const QString wayName = QString::fromUtf8(SyncModeName(way, false));
        return SpinUntil([&] { return m_test.Controls().syncPicture.toolTip() == wayName; }) &&
               m_test.WaitIdle(kStepLimit);
    }

    // Runs a command that makes the window busy, until it is idle again.
    bool RunCommand(int command) {
        PrivateMessage::Post(&m_test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(command, 0));
        QCoreApplication::sendPostedEvents(&m_test.Window());
        const bool began = m_test.Window().IsBusy();
        const bool ended = m_test.WaitIdle(kStepLimit);
        Drain();
        return began && ended;
    }

    // The compare of the library and the full iPod both ways: nothing to do, and the user is told so.
    bool Compare() {
        const Counts before = Now();
        return Choose(benchsession::kFullPodName, kModeSync) && RunCommand(mainmsg::kCmdStartNow) &&
               Now().syncLists == before.syncLists && ToldLast(kNothingToSync) &&
               Now().boxes == before.boxes + 1;
    }

    // The copy to the second iPod, its list of `songs` rows executed or cancelled.
    bool CopyToTheSecondPod(int songs, bool execute) {
        m_execute = execute;
        const Counts before = Now();
        return Choose(benchsession::kEmptyPodName, kModeCopy1To2) && RunCommand(mainmsg::kCmdStartNow) &&
               Now().syncLists == before.syncLists + 1 && m_lastListRows == songs &&
               m_answers.boxes.size() == before.boxes;
    }

    // The duplicates tool on the library: its list refused, or the box that there is none.
    bool RunDuplicatesTool() {
        const Counts before = Now();
        if (!RunCommand(kRemoveDuplicatesFromITunes))
            return false;
        if (Now().toolLists == before.toolLists + 1)
            return Now().boxes == before.boxes;
        return ToldLast(kNoDuplicates) && Now().boxes == before.boxes + 1;
    }

private:
    struct Counts {
        int syncLists;
        int toolLists;
        qsizetype boxes;
    };

    Counts Now() const { return {m_syncLists, m_toolLists, m_answers.boxes.size()}; }

    bool ToldLast(const char* text) {
        return SpinUntil([&] { return !m_answers.boxes.isEmpty() && m_answers.boxes.last() == text; });
    }

    void Answer(QWidget* modal) {
        auto* list = dynamic_cast<ActionListDialog*>(modal);
        if (!list || !list->isVisible())
            return;
        if (auto* syncList = dynamic_cast<SyncActionListDlg*>(list)) {
            ++m_syncLists;
            m_lastListRows = syncList->View().model()->rowCount();
            syncList
                ->ButtonById(m_execute ? ActionListDialog::kExecuteButton : ActionListDialog::kCancelButton)
                ->click();
            return;
        }
        ++m_toolLists;
        list->ButtonById(ActionListDialog::kCancelButton)->click();
    }

    WindowUnderTest& m_test;
    ModalAnswers m_answers;
    std::unique_ptr<ModalWatcher> m_watcher;
    bool m_execute = false;
    int m_syncLists = 0;
    int m_toolLists = 0;
    int m_lastListRows = -1;
};

SessionResult RunSession(const Sides& sides, int songs) {
    SessionResult outcome;
    AppTestHome home;
    home.MountVolume(sides.FullPod());
    home.MountVolume(sides.EmptyPod());
    setenv("XDG_MUSIC_DIR", sides.MusicFolder().c_str(), 1);
    WindowUnderTest test(home);
    outcome.Expect(test.StartAndWaitIdle(kStepLimit) &&
                       test.ChooserTexts().contains(QString::fromUtf8(benchsession::kFullPodName)) &&
                       test.ChooserTexts().contains(QString::fromUtf8(benchsession::kEmptyPodName)),
                   "start");
    SessionUser user(test);

    outcome.start = Memory::Trimmed();
    benchmemory::ResetPeak();
    QElapsedTimer timer;
    timer.start();
    outcome.Expect(user.Compare(), "compare");
    outcome.Expect(user.Compare(), "compare");
    outcome.Expect(user.CopyToTheSecondPod(songs, false), "action list of every song");
    outcome.Expect(user.CopyToTheSecondPod(songs, false), "action list of every song");
    outcome.Expect(user.Compare(), "compare");
    outcome.Expect(user.RunDuplicatesTool(), "tool");
    outcome.Expect(user.CopyToTheSecondPod(songs, true), "run performed");
    outcome.Expect(FilesBelow(sides.EmptyPod() + "/iPod_Control/Music") == size_t(songs),
                   "every song copied");
    outcome.Expect(user.Compare(), "compare after the run");
    outcome.Expect(user.RunDuplicatesTool(), "tool");
    outcome.Expect(user.Compare(), "compare");
    outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
    outcome.peakRss = benchmemory::PeakRssMB();
    outcome.end = Memory::Trimmed();
    return outcome;
}

// The session in a child process that makes its own application and window; its result comes back
// through a pipe.
SessionResult RunSessionInItsOwnProcess(const Sides& sides, int songs) {
    SessionResult outcome;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        outcome.Expect(false, "making the pipe");
        return outcome;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        nativememory::HandLargeBlocksBackAtOnce(); // as the program's main does first
        ChooseOffscreenPlatform();
        int argc = 1;
        char name[] = "window_session_bench";
        char* argv[] = {name, nullptr};
        SessionResult result;
        {
            QApplication application(argc, argv);
            UseFusionStyle();
            result = RunSession(sides, songs);
        }
        const bool written = write(pipe[1], &result, sizeof result) == ssize_t(sizeof result);
        _exit(written ? 0 : 1);
    }
    close(pipe[1]);
    const bool read = child > 0 && ::read(pipe[0], &outcome, sizeof outcome) == ssize_t(sizeof outcome);
    close(pipe[0]);
    int status = 0;
    const bool exited =
        child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!read || !exited) {
        outcome = SessionResult();
        outcome.Expect(false, "the session's process ended without its result");
    }
    return outcome;
}

void BM_WindowSessionOfADozenOperations(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const Sides sides(songs, "window-session-bench");
    SessionResult total;
    for (auto _ : state) {
        total = sides.Ok() ? RunSessionInItsOwnProcess(sides, songs) : SessionResult();
        total.Expect(sides.Ok(), "making the sides");
        state.SetIterationTime(total.seconds);
    }
    if (!total.ok)
        state.SkipWithError((std::string("the session failed at: ") + total.failed).c_str());
    benchmemory::CountMemory(state, total.start, total.peakRss, total.end);
    state.counters["session_s"] = total.seconds;
}
BENCHMARK(BM_WindowSessionOfADozenOperations)
    ->ArgName("songs")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(60000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

BENCHMARK_MAIN();

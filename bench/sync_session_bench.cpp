// One session of a dozen operations on a library and an iPod of the same songs, at 5,000, 20,000 and
// 60,000 songs, as the main program runs them from one sync set that lives for the whole session:
// two-way compares of the library and the iPod, an action list of every song shown and refused (the
// library against an empty second iPod), that list confirmed and performed (every song copied), the
// duplicates tool on the library, and the compares again.
//
// Printed: the memory after start (the music application has read its library, the window's client
// has listed its playlists and the set is made),
// the peak of the session (VmHWM, reset at start) and the memory still held at its end, as resident
// size and as heap in use, with the ratios peak / start and end / start (goal: peak within 2x); and
// songs performed per second, taken from the first copy to the last, so that the one database save at
// the end of the run is not counted. Per-action cost should not grow with the list: compare the
// `per_action_us` counters of the three sizes, and `per_action_cpu_us` (the processor's time alone,
// steadier on a busy machine), goal: 60,000 within 1.2x of 5,000.

#include "ProcessMemory.h"
#include "SessionSides.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBPodDatabase.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesServices.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/songlists/ADirSong.h"
#include "library/songlists/ADirTunes.h"
#include "library/songlists/ToolActionPresenter.h"
#include "library/tools/LibraryTools.h"
#include "platform/memory/FreedMemory.h"
#include "sync/ASyncLib.h"
#include "sync/HeadlessActionPresenter.h"
#include "sync/SyncSet.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <time.h>

namespace {

using benchmemory::Memory;
using benchsession::Sides;
using Clock = std::chrono::steady_clock;

// ---- The session ----

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The song sync with a clock on its copies: the first copy's start and the last one's end.
class TimedCopiesSync : public ASyncLib {
public:
    TimedCopiesSync(AProgress* progress) : ASyncLib(ADir::kTypeTunes, ADir::kTypePodDB, progress) {}

    int CopyEntry(const AString& source, const AString& target, uint32_t targetExists, uint32_t replace,
                  const CancelCallback& cancel, AString& written) override {
        const Clock::time_point start = Clock::now();
        if (m_copies == 0) {
            m_firstStart = start;
            m_firstCpu = ThreadCpuSeconds();
        }
        const int result = ASyncLib::CopyEntry(source, target, targetExists, replace, cancel, written);
        m_lastEnd = Clock::now();
        m_lastCpu = ThreadCpuSeconds();
        m_copies += result == 0 ? 1 : 0;
        return result;
    }

    void ResetClock() { m_copies = 0; }
    int Copies() const { return m_copies; }
    double CopySeconds() const { return std::chrono::duration<double>(m_lastEnd - m_firstStart).count(); }
    // The processor's time of the same span: the machine's other work and the disk's waits left out.
    double CopyCpuSeconds() const { return m_lastCpu - m_firstCpu; }

private:
    int m_copies = 0;
    Clock::time_point m_firstStart;
    Clock::time_point m_lastEnd;
    double m_firstCpu = 0;
    double m_lastCpu = 0;
};

// A tool's list is looked at and refused, as a user closes the dialog.
class RefusingToolPresenter : public ToolActionPresenter {
public:
    bool ShowActionList(const ToolActionListRequest&) override { return false; }
    bool ShowDuplicatesList(const ToolActionListRequest&) override { return false; }
};

std::unique_ptr<TimedCopiesSync> MakeSync(AProgress& progress, const std::string& podRoot, uint32_t direction) {
    auto sync = std::make_unique<TimedCopiesSync>(&progress);
    const AString libraryRoot(ADirTunes::kRootMarker);
    const AString pod(podRoot.c_str());
    sync->SetDirection(direction);
    sync->SetDeleteMode(1);
    sync->BuildList1(&libraryRoot, CancelCallback(), false, false);
    sync->BuildList2(&pod, CancelCallback(), false, false);
    return sync;
}

// The duplicates tool on the library list of the set's first sync, as the window's tool command runs it.
int RunDuplicatesTool(ASync& sync) {
    auto* library = dynamic_cast<ADirSong*>(&sync.GetDirectory1());
    if (!library)
        return -1;
    int result = library->Open(nullptr, 0, CancelCallback());
    if (result == 0)
        result = library->RemoveDuplicates(CancelCallback(), 1);
    library->Disconnect();
    library->Clear();
    return result == kUserCancel ? 0 : result;
}

struct SessionResult {
    bool ok = true;
    std::string failed; // the first step that failed or did other than expected

    void Expect(bool done, const char* step) {
        if (!done && ok)
            failed = step;
        ok = ok && done;
    }
    Memory start;
    Memory end;
    double peakRss = 0;
    int copies = 0;
    double copySeconds = 0;
    double copyCpuSeconds = 0;
};

SessionResult RunSession(const Sides& sides, int songs) {
    SessionResult outcome;
    setenv("XDG_MUSIC_DIR", sides.MusicFolder().c_str(), 1);
    setenv("XDG_DATA_HOME", sides.DataFolder().c_str(), 1);
    SetLibraryPlayListName(AString(kLibraryPlayListName));
    InstallITunesServices(ITunesDBPodDatabase::Opener());
    LibraryTools::Install();
    RefusingToolPresenter toolPresenter;
    ADirSong::SetToolActionPresenter(&toolPresenter);
    bool confirm = false;
    int shownActions = 0;
    HeadlessActionPresenter presenter([&](ASync& sync, const SyncActionTexts&) {
        shownActions = sync.GetActionCount();
        return confirm;
    });
    {
        AProgress progress;
        SyncSet set(&progress);
        ITunes library;
        outcome.Expect(library.Connect() == 0 && library.LoadPlayLists(false) == 0, "start");
        set.SetPresenter(&presenter);
        set.AddSync(MakeSync(progress, sides.FullPod(), kDirectionBoth));
        set.AddSync(MakeSync(progress, sides.EmptyPod(), kDirection1To2));
        auto& copying = static_cast<TimedCopiesSync&>(*set.GetSync(1));

        outcome.start = Memory::Trimmed();
        benchmemory::ResetPeak();
        const auto compare = [&] { outcome.Expect(set.RunSync(CancelCallback(), 0, false) == 0, "compare"); };
        const auto showEverySong = [&] {
            confirm = false;
            outcome.Expect(set.RunSync(CancelCallback(), 1, false) == kUserCancel && shownActions == songs,
                           "action list of every song");
        };
        compare();
        compare();
        showEverySong();
        showEverySong();
        compare();
        outcome.Expect(RunDuplicatesTool(*set.GetSync(0)) == 0, "tool");
        confirm = true;
        copying.ResetClock();
        outcome.Expect(set.RunSync(CancelCallback(), 1, false) == 0, "run performed");
        outcome.copies = copying.Copies();
        outcome.copySeconds = copying.CopySeconds();
        outcome.copyCpuSeconds = copying.CopyCpuSeconds();
        outcome.Expect(outcome.copies == songs, "every song copied");
        // The second iPod now holds every song: its compare finds nothing to do.
        copying.SetDirection(kDirectionBoth);
        outcome.Expect(set.RunSync(CancelCallback(), 1, false) == 0, "compare after the run");
        compare();
        outcome.Expect(RunDuplicatesTool(*set.GetSync(0)) == 0, "tool");
        compare();
        outcome.peakRss = benchmemory::PeakRssMB();
        outcome.end = Memory::Trimmed();
    }
    ADirSong::SetToolActionPresenter(nullptr);
    return outcome;
}

void BM_SessionOfADozenOperations(benchmark::State& state) {
    nativememory::HandLargeBlocksBackAtOnce(); // as the programs' mains do first
    const int songs = static_cast<int>(state.range(0));
    const Sides sides(songs, "sync-session-bench");
    SessionResult total;
    for (auto _ : state) {
        const SessionResult run = RunSession(sides, songs);
        total = run;
        total.Expect(sides.Ok(), "making the sides");
        total.Expect(sides.EmptyTheSecondPod(), "emptying the second iPod");
    }
    if (!total.ok)
        state.SkipWithError(("the session failed at: " + total.failed).c_str());
    benchmemory::CountMemory(state, total.start, total.peakRss, total.end);
    state.counters["songs_per_s"] = total.copySeconds > 0 ? total.copies / total.copySeconds : 0;
    state.counters["per_action_us"] = total.copies > 0 ? 1e6 * total.copySeconds / total.copies : 0;
    state.counters["per_action_cpu_us"] = total.copies > 0 ? 1e6 * total.copyCpuSeconds / total.copies : 0;
}
BENCHMARK(BM_SessionOfADozenOperations)
    ->ArgName("songs")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(60000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

/*
 * Runs a pairing's sync set as the window does: each run resets the flags, preloads the user's
 * answers, runs the set and writes the set's file. Each stop is staged by how the run is set up. A
 * side is obstructed and healed afterwards, or a copy's source is removed while the list is shown
 * and restored after the run. Other stops use a cancel that fires at the point-th poll once
 * performing began, deletes left to ask, or a run in a child that is killed and then read back
 * through StartAnew. The presenter lambda sets m_hadActions and m_performing, which
 * LastRunHadActions and both cancel callbacks read.
 */
#include "support/WalkSetPairing.h"

#include "library/songlists/ADir.h"
#include "support/KilledChild.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "sync/ASync.h"
#include "sync/SyncAction.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Button indices the recorded user answers with.
constexpr int kButtonYes = 0;
constexpr int kButtonNo = 1;
// The words of the question a run asks of a side that came back empty.
constexpr const char* kEmptiedQuestion = " holds none of the ";

} // namespace

WalkSetPairing::WalkSetPairing(AProgress& progress, RecordingUserInterface& user, std::chrono::seconds childLimit)
    : m_progress(progress), m_user(user), m_childLimit(childLimit),
      m_presenter([this](ASync& sync, const SyncActionTexts&) {
          // The presenter is reached only when a run has a list to show, so a run with nothing to
          // do leaves both flags false. Everything after it returns true counts as performing.
          m_hadActions = true;
          m_performing = true;
          // The source is removed after the actions are listed but before they are performed, so
          // that copy fails while performing.
          if (m_loseASource)
              LoseASource(sync);
          return true;
      }) {}

std::vector<RunStop> WalkSetPairing::Stops() const {
    return {RunStop::FullTarget,       RunStop::ReadOnlyTarget, RunStop::QuitAfterError,
            RunStop::CancelDuringCopy, RunStop::DeleteDeclined, RunStop::Killed};
}

int WalkSetPairing::Run(std::optional<RunStop> stop, int point) {
    m_hadActions = false;
    m_performing = false;
    // The emptied-side question gets Yes or No according to the last ConfirmDeletingForEmptiedSide
    // call, Yes by default.
    m_user.AnswerQuestionsHolding(AString(kEmptiedQuestion), m_confirmEmptied ? kButtonYes : kButtonNo);
    ASync& sync = *Set().GetSync(0);
    // The third answer is the one DeleteDeclined turns to kAnswerAsk, and stopping on errors is
    // off unless QuitAfterError turns it on. Both are set again on every run because earlier stops
    // change them.
    sync.SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
    sync.SetStopOnError(0);
    if (!stop)
        return RunSet(CancelCallback());
    int result = 0;
    switch (*stop) {
    case RunStop::FullTarget:
    case RunStop::ReadOnlyTarget: {
        // An empty heal means there was no place to obstruct, so the run goes whole.
        const std::function<void()> heal = Obstruct(*stop, point);
        result = RunSet(CancelCallback());
        if (heal)
            heal();
        break;
    }
    case RunStop::QuitAfterError:
        sync.SetStopOnError(1);
        m_loseASource = true;
        result = RunSet(CancelCallback());
        m_loseASource = false;
        // The file comes back with its old bytes and time, so the next run does not see the source
        // as changed.
        PutBackTheLostSource();
        break;
    case RunStop::CancelDuringCopy: {
        int asked = 0;
        // Because of the &&, asked counts only polls made while performing. With point 3, the
        // third such poll cancels.
        result = RunSet([&] { return m_performing && ++asked >= point; });
        break;
    }
    case RunStop::DeleteDeclined:
        sync.SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerAsk});
        result = RunSet(CancelCallback());
        break;
    case RunStop::Killed:
        result = RunKilled(point);
        break;
    }
    return result;
}

void WalkSetPairing::Restart() {
    // The set is written before StartAnew reads it back, so the restart starts from the current
    // set.
    EXPECT_EQ(SaveSet(), 0);
    StartAnew();
}

void WalkSetPairing::SetPlacesAgain() {
    ASync& sync = *Set().GetSync(0);
    const AString root1 = sync.GetDirectory1().GetRootPath();
    const AString root2 = sync.GetDirectory2().GetRootPath();
    // Each side's list is built again from the root it already has.
    EXPECT_EQ(sync.BuildList1(&root1, CancelCallback(), false, true), 0);
    EXPECT_EQ(sync.BuildList2(&root2, CancelCallback(), false, true), 0);
}

std::string WalkSetPairing::TakeLog() {
    const std::string log = m_progress.PendingLog().ToUtf8();
    // The log only grows between calls, and the part past the last offset is returned. If it has
    // shrunk, std::min gives an empty result and the offset follows the new size.
    const std::string taken = log.substr(std::min(m_logTaken, log.size()));
    m_logTaken = log.size();
    return taken;
}

int WalkSetPairing::RunSet(const CancelCallback& cancel) {
    const int result = Set().Run(cancel);
    // The set is written after every run, failed or stopped ones included.
    EXPECT_EQ(SaveSet(), 0);
    return result;
}

// The child runs the set as it stands here and dies at the chosen step of its performing; what it
// left is read back as the program's next start reads it.
int WalkSetPairing::RunKilled(int point) {
    // The set is written before the child starts, so StartAnew afterwards reads the set as it
    // stood plus whatever the killed child managed to write.
    EXPECT_EQ(SaveSet(), 0);
    const ChildEnd end = RunInChild(
        [&] { return RunSet(KillingCancel([this] { return m_performing; }, point)); }, m_childLimit);
    EXPECT_FALSE(end.timedOut) << "the killed run's child did not end";
    StartAnew();
    // A killed child gives kRunKilled, a clean exit 0, and any other end -1.
    return end.Killed() ? kRunKilled : (end.Succeeded() ? 0 : -1);
}

std::string WalkSetPairing::SourceFile(ASync& sync, const AString& path) {
    // A path under side 1's root belongs to side 1. Any other path is looked up on side 2.
    const bool onSide1 = path.GetCString().starts_with(sync.GetDirectory1().GetRootPath().GetCString());
    ADir& list = onSide1 ? sync.GetDirectory1() : sync.GetDirectory2();
    AString file;
    // A path that GetFullPath cannot resolve gives an empty name, which LoseASource skips.
    return list.GetFullPath(path, file, 0) == 0 ? file.ToUtf8() : std::string();
}

void WalkSetPairing::LoseASource(ASync& sync) {
    for (int i = 0; i < sync.GetActionCount(); ++i) {
        const SyncAction& action = *sync.GetAction(i);
        if (action.code != kActionCopy)
            continue;
        const std::string file = SourceFile(sync, action.pathA);
        std::error_code error;
        // Copies whose source is not a regular file on disk are passed over, so at most one file
        // is removed and only one that can be put back.
        if (file.empty() || !fs::is_regular_file(file, error))
            continue;
        m_lost = file;
        m_lostBytes = ReadBytes(file);
        m_lostTime = fs::last_write_time(file);
        fs::remove(file);
        // Yes is queued for the question asked after the failed copy, and the return stops at the
        // first such source.
        m_user.QueueAnswers({kButtonYes});
        return;
    }
}

void WalkSetPairing::PutBackTheLostSource() {
    // Nothing to put back when no copy had a source file.
    if (m_lost.empty())
        return;
    WriteBytes(m_lost, m_lostBytes);
    fs::last_write_time(m_lost, m_lostTime);
    m_lost.clear();
}

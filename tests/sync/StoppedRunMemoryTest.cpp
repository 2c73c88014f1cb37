// A two-way sync remembers what both sides agreed on. A run stopped short (a full or read-only
// target, "Quit operation?" answered Yes, a cancel during a copy, a delete answered "No") leaves what
// it did not do as the memory had it: after any such runs a healthy run carries the user's deletion,
// brings the user's new song across and deletes nothing the user kept.

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "support/MountedTmpfs.h"
#include "support/RecordingUserInterface.h"
#include "support/RunStops.h"
#include "sync/ASync.h"
#include "sync/HeadlessActionPresenter.h"
#include "sync/SyncFolders.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Tree = std::map<std::string, std::string>;

constexpr uint32_t kBuildBoth = ASync::kBuildList1 | ASync::kBuildList2;
constexpr int kButtonYes = 0;
constexpr int kButtonNo = 1;

class StoppedRunMemory : public ::testing::Test {
protected:
    void SetUp() override {
        volume = std::make_unique<MountedTmpfs>(folders.Path(2, ""), "1m");
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
        sync->SetPresenter(&presenter);
        for (const char* name : {"kept.mp3", "c.mp3", "d.mp3"})
            folders.Put(1, name, name);
        ASSERT_EQ(Healthy(), 0);
    }
    void TearDown() override {
        if (volume && volume->IsMounted())
            volume->RemountWritable();
    }

    int Healthy(const CancelCallback& cancel = CancelCallback()) {
        sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        sync->SetStopOnError(0);
        return sync->Sync(cancel, kBuildBoth, false);
    }

    // One run stopped short the given way; the world is healthy again afterwards.
    void RunStopped(RunStop stop) {
        SCOPED_TRACE(RunStopsName({stop}));
        // A song the user adds ("a...") stands before the deletion in the action list.
        const std::string added = "a" + std::to_string(addedSongs.size()) + ".mp3";
        addedSongs.push_back(added);
        folders.Put(1, added, stop == RunStop::FullTarget ? std::string(3 << 19, 'x') : added);
        switch (stop) {
        case RunStop::FullTarget:
            EXPECT_EQ(Healthy(), kErrorNoSpace);
            folders.Put(1, added, added);
            break;
        case RunStop::ReadOnlyTarget:
            ASSERT_TRUE(volume->RemountReadOnly());
            EXPECT_EQ(Healthy(), kErrorVolumeReadOnly);
            ASSERT_TRUE(volume->RemountWritable());
            break;
        case RunStop::QuitAfterError:
            goneWhileShown = added;
            sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
            sync->SetStopOnError(1);
            user.QueueAnswers({kButtonYes});
            EXPECT_EQ(sync->Sync(CancelCallback(), kBuildBoth, false), kErrorActionsFailed);
            goneWhileShown.clear();
            folders.Put(1, added, added);
            break;
        case RunStop::CancelDuringCopy: {
            const std::string copied = folders.Path(2, added);
            EXPECT_EQ(Healthy([&] { return std::filesystem::exists(copied); }), kUserCancel);
            break;
        }
        case RunStop::DeleteDeclined:
            sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerAsk});
            user.QueueAnswers({kButtonNo});
            EXPECT_EQ(sync->Sync(CancelCallback(), kBuildBoth, false), 0);
            break;
        }
    }

    SyncFolders folders;
    std::unique_ptr<MountedTmpfs> volume;
    AProgress progress;
    RecordingUserInterface user;
    std::unique_ptr<ASync> sync = folders.MakeSync(kDirectionBoth, 1, &progress);
    std::string goneWhileShown;
    std::vector<std::string> addedSongs;
    HeadlessActionPresenter presenter{[this](ASync&, const SyncActionTexts&) {
        if (!goneWhileShown.empty())
            folders.Remove(1, goneWhileShown);
        return true;
    }};
};

} // namespace

// The user deletes c.mp3 on one side; a sequence of stopped runs follows; the user deletes d.mp3 on the
// other side; a healthy run ends it.
TEST_F(StoppedRunMemory, SequencesOfStoppedRunsLoseNoDecision) {
    const std::vector<std::vector<RunStop>> sequences = EachStopAloneThen({
        {RunStop::CancelDuringCopy, RunStop::ReadOnlyTarget},
        {RunStop::DeleteDeclined, RunStop::FullTarget, RunStop::QuitAfterError},
    });
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(RunStopsName(sequence));
        folders.Remove(1, "c.mp3");
        for (RunStop stop : sequence)
            RunStopped(stop);
        // A side's deletions go before the copies onto it: a stopped run may have carried c.mp3's.
        EXPECT_FALSE(std::filesystem::exists(folders.Path(1, "c.mp3"))) << "a stopped run brought it back";
        // An ordinary deletion after the stopped runs is carried too, not undone.
        folders.Remove(2, "d.mp3");
        ASSERT_EQ(Healthy(), 0);
        EXPECT_EQ(folders.Tree(1), folders.Tree(2));
        EXPECT_EQ(folders.Tree(1).count("c.mp3"), 0U) << "the deletion was undone";
        EXPECT_EQ(folders.Tree(1).count("d.mp3"), 0U) << "the deletion was undone";
        EXPECT_EQ(folders.Tree(1).count("kept.mp3"), 1U);
        for (const std::string& added : addedSongs)
            EXPECT_EQ(folders.Tree(2).count(added), 1U) << added;

        // The next sequence starts from the same songs.
        for (const char* name : {"c.mp3", "d.mp3"})
            folders.Put(1, name, name);
        for (const std::string& added : addedSongs) {
            folders.Remove(1, added);
            folders.Remove(2, added);
        }
        addedSongs.clear();
        ASSERT_EQ(Healthy(), 0);
        ASSERT_EQ(folders.Tree(2).count("c.mp3"), 1U);
    }
}

// A "No" to "Delete file?" keeps the file and says so; the end counts it as not done without failing.
TEST_F(StoppedRunMemory, ADeclinedDeleteReadsAsKeptNotDone) {
    const size_t earlierRuns = progress.PendingLog().ToUtf8().size();
    folders.Remove(1, "c.mp3");
    sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerAsk});
    user.QueueAnswers({kButtonNo});
    EXPECT_EQ(sync->Sync(CancelCallback(), kBuildBoth, false), 0);
    EXPECT_TRUE(std::filesystem::exists(folders.Path(2, "c.mp3")));
    const std::string log = progress.PendingLog().ToUtf8().substr(earlierRuns);
    EXPECT_NE(log.find("Kept at the user's word: " + folders.Path(2, "c.mp3")), std::string::npos) << log;
    EXPECT_NE(log.find("1 of 1 action not done: 1 kept at the user's word."), std::string::npos) << log;
    EXPECT_EQ(log.find("Sync completed."), std::string::npos) << log;
    EXPECT_EQ(sync->GetActionTally().declined, 1);
}

// A two-way run that stops short (a read-only or full A, "Quit operation?" answered Yes, a cancel)
// remembers what it carried out and, as they were, what it did not. Folders A and B, the sync set saved
// and read back before every run, as the window keeps it:
// - the user adds A/a.mp3 and B/b.mp3 and deletes B/c.mp3; the run copies a.mp3 to B, then stops before
//   the rest. The user then deletes B/a.mp3: the next run deletes A/a.mp3 instead of copying it back.
// - the user changes B/m.mp3 and adds B/b.mp3; the run stops before it replaces A/m.mp3. The user then
//   deletes A/m.mp3: the next run deletes the changed B/m.mp3 too (a deletion wins over a change).

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "support/MountedTmpfs.h"
#include "support/RecordingUserInterface.h"
#include "support/RunStops.h"
#include "support/TempDir.h"
#include "sync/ASync.h"
#include "sync/HeadlessActionPresenter.h"
#include "sync/ReadBackSet.h"
#include "sync/SyncFolders.h"
#include "sync/SyncSet.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int kButtonYes = 0;
// More than the volume of A holds.
constexpr size_t kTooLargeForA = 3 << 19;

class CarriedThenDeleted : public ::testing::TestWithParam<RunStop> {
protected:
    void SetUp() override {
        volumeA = std::make_unique<MountedTmpfs>(folders.Path(1, ""), "1m");
        if (!volumeA->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
        ASSERT_EQ(set->AddSync(folders.MakeSync(kDirectionBoth, 1, &progress)), 0);
        // B's user deletes c.mp3, all that B held: asked about it, the user confirms.
        user.AnswerQuestionsHolding(AString(" holds none of the "), kButtonYes);
        folders.Put(1, "c.mp3", "c");
        ASSERT_EQ(Run(), 0) << Log();
        ASSERT_EQ(folders.Tree(2).count("c.mp3"), 1U);
    }
    void TearDown() override {
        if (volumeA && volumeA->IsMounted())
            volumeA->RemountWritable();
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }
    static bool StopsBeforeTheDeletions(RunStop stop) {
        return stop == RunStop::ReadOnlyTarget || stop == RunStop::CancelDuringCopy;
    }
    ASync& Sync() const { return *set->GetSync(0); }

    // The set as the window keeps it between runs: saved, then read back into a new one.
    int Run(const CancelCallback& cancel = CancelCallback()) {
        set = ReadBackSet(*set, AString(setFolder.File("folders.sync").c_str()), &progress, &presenter);
        if (!set)
            return kErrorIO;
        Sync().SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        Sync().SetStopOnError(stopOnError);
        return set->Run(cancel);
    }

    // `arrival`: the file whose copy a cancel waits for.
    int RunStopped(RunStop stop, const std::string& arrival) {
        switch (stop) {
        case RunStop::ReadOnlyTarget: {
            EXPECT_TRUE(volumeA->RemountReadOnly());
            const int result = Run();
            EXPECT_TRUE(volumeA->RemountWritable());
            return result;
        }
        case RunStop::FullTarget: {
            folders.Put(2, "b.mp3", std::string(kTooLargeForA, 'b'));
            const int result = Run();
            folders.Put(2, "b.mp3", "b");
            return result;
        }
        case RunStop::QuitAfterError: {
            goneWhileShown = "b.mp3";
            stopOnError = 1;
            user.QueueAnswers({kButtonYes});
            const int result = Run();
            stopOnError = 0;
            goneWhileShown.clear();
            folders.Put(2, "b.mp3", "b");
            return result;
        }
        default:
            return Run([this, arrival] { return std::filesystem::exists(arrival); });
        }
    }

    SyncFolders folders;
    TempDir setFolder;
    std::unique_ptr<MountedTmpfs> volumeA;
    AProgress progress;
    RecordingUserInterface user;
    std::unique_ptr<SyncSet> set = std::make_unique<SyncSet>(&progress);
    uint32_t stopOnError = 0;
    std::string goneWhileShown;
    HeadlessActionPresenter presenter{[this](ASync&, const SyncActionTexts&) {
        if (!goneWhileShown.empty())
            folders.Remove(2, goneWhileShown);
        return true;
    }};
};

} // namespace

TEST_P(CarriedThenDeleted, TheDeletionOfWhatAStoppedRunCarriedIsCarriedToo) {
    folders.Put(1, "a.mp3", "a");
    folders.Put(2, "b.mp3", "b");
    folders.Remove(2, "c.mp3");
    EXPECT_NE(RunStopped(GetParam(), folders.Path(2, "a.mp3")), 0) << Log();
    ASSERT_EQ(folders.Tree(2).count("a.mp3"), 1U) << "the run did not carry a.mp3 across\n" << Log();
    // A side's deletions go before the copies onto it: only a stop at the copy onto the other side
    // comes before c.mp3's.
    if (StopsBeforeTheDeletions(GetParam()))
        ASSERT_EQ(folders.Tree(1).count("c.mp3"), 1U) << "the run did not stop short\n" << Log();

    folders.Remove(2, "a.mp3");
    ASSERT_EQ(Run(), 0) << Log();
    const std::map<std::string, std::string> agreed{{"b.mp3", "b"}};
    EXPECT_EQ(folders.Tree(1), agreed) << Log();
    EXPECT_EQ(folders.Tree(2), agreed) << Log();
}

TEST_P(CarriedThenDeleted, TheDeletionOfASongWhoseChangeAStoppedRunDidNotCarryWins) {
    folders.Put(1, "m.mp3", "m");
    folders.Put(2, "m.mp3", "m");
    ASSERT_EQ(Run(), 0) << Log();
    folders.Put(2, "m.mp3", "m changed", kBaseUnixTime + 7200);
    folders.Put(2, "b.mp3", "b");
    const int stopped = RunStopped(GetParam(), folders.Path(1, "b.mp3"));
    EXPECT_NE(stopped, 0) << Log();
    // A full side still takes the smaller replace of m.mp3.
    if (GetParam() != RunStop::FullTarget)
        ASSERT_EQ(folders.Tree(1).at("m.mp3"), "m") << "the run did not stop short\n" << Log();

    folders.Remove(1, "m.mp3");
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_EQ(folders.Tree(1).count("m.mp3"), 0U) << Log();
    EXPECT_EQ(folders.Tree(2).count("m.mp3"), 0U) << "the deleted song came back\n" << Log();
}

INSTANTIATE_TEST_SUITE_P(EveryStop, CarriedThenDeleted,
                         ::testing::Values(RunStop::ReadOnlyTarget, RunStop::FullTarget,
                                           RunStop::QuitAfterError, RunStop::CancelDuringCopy),
                         [](const auto& info) {
                             std::string name = RunStopsName({info.param});
                             std::erase_if(
                                 name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

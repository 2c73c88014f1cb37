// Carrying out confirmed actions: the replace and delete questions with their kept answers, failures
// and what the run reports for them.

#include "foundation/AProgress.h"
#include "foundation/CopyWithProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "support/AStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "sync/ASync.h"
#include "sync/SyncFolders.h"

#include <gtest/gtest.h>

namespace {

using Tree = std::map<std::string, std::string>;

// Prepare is told to build both sides' lists before comparing them, so each test sees fresh
// listings of both folders.
constexpr uint32_t kBuildBoth = ASync::kBuildList1 | ASync::kBuildList2;
// The queued answers are these button indices; the "to all" answers also become kept answers, as
// GetKeptAnswers shows after a run.
enum Button { kYes = 0, kNo = 1, kYesToAll = 2, kNoToAll = 3 };
// Two hours before and after kBaseUnixTime; PutReplace gives one of these to the target only,
// which decides which replace question is asked.
constexpr int64_t kOlder = kBaseUnixTime - 7200;
constexpr int64_t kNewer = kBaseUnixTime + 7200;

// Collects every alert's message in the order asked, so a test checks both which questions came
// and their sequence.
std::vector<std::string> Questions(const RecordingUserInterface& user) {
    std::vector<std::string> questions;
    for (const AlertRequest& alert : user.alerts)
        questions.push_back(alert.message.ToUtf8());
    return questions;
}

// Searches the whole pending log, so a match may fall anywhere in it, not on a particular line.
bool Logged(const AProgress& progress, const std::string& text) {
    return progress.PendingLog().ToUtf8().find(text) != std::string::npos;
}

class Performing : public ::testing::Test {
protected:
    // Directory 1 replaces Directory 2's copy of each file; the target is older or newer as asked.
    void PutReplace(const std::string& name, int64_t targetTime) {
        folders.Put(1, name, "source of " + name);
        folders.Put(2, name, "target", targetTime);
    }

    // Prepare's result is only an EXPECT, so a failed Prepare is reported and PerformActions still
    // runs.
    int PrepareAndPerform(ASync& sync) {
        EXPECT_EQ(sync.Prepare(CancelCallback(), kBuildBoth, false), 0);
        return sync.PerformActions(CancelCallback());
    }

    SyncFolders folders;
    AProgress progress;
    RecordingUserInterface user;
    // One sync per fixture: kept answers carry over from one PrepareAndPerform to the next, which
    // the NoToAll test relies on.
    std::unique_ptr<ASync> sync = folders.MakeSync(kDirection1To2, 0, &progress);
};

// A sync whose copies go wrong in a chosen way.
class FailingCopySync : public ASync {
public:
    enum Mode { kCopy, kFail, kPlaceBeside, kCorrupt, kRoomFor };
    using ASync::ASync;

    // Counts every attempt, failed ones included, before choosing the mode, so `copies` tells how
    // many copies the run tried.
    int CopyEntry(const AString& source, const AString& target, uint32_t targetExists, uint32_t replace,
                  const CancelCallback& cancel, AString& written) override {
        ++copies;
        switch (mode) {
        case kFail:
            return failWith;
        case kRoomFor:
            // A target with `roomLeft` bytes free.
            if (GetFileSize64(source) > roomLeft)
                return kErrorNoSpace;
            roomLeft -= GetFileSize64(source);
            return ASync::CopyEntry(source, target, targetExists, replace, cancel, written);
        case kPlaceBeside:
            // Like a library that files the song under a name of its own.
            written = target + ".placed";
            return CopyWithProgress(source, written, cancel, nullptr, false);
        case kCorrupt: {
            const int result = ASync::CopyEntry(source, target, targetExists, replace, cancel, written);
            // The same size and time, other bytes: only the contents tell them apart.
            const uint64_t time = GetFileModTime(written);
            // Overwrites the copy with 'x' bytes of the source's length, then restores its
            // modification time after the write changed it.
            WriteText(written.ToUtf8(), std::string(GetFileSize64(source), 'x'));
            SetFileModTime(written, time, false);
            return result;
        }
        default:
            return ASync::CopyEntry(source, target, targetExists, replace, cancel, written);
        }
    }

    Mode mode = kCopy;
    int failWith = 0;
    int copies = 0;
    uint64_t roomLeft = 0;
};

} // namespace

TEST_F(Performing, AnOlderTargetAsksReplaceFileANewerOneReplaceNewerFile) {
    PutReplace("a.mp3", kOlder);
    PutReplace("b.mp3", kNewer);
    user.QueueAnswers({kYes, kNo});
    EXPECT_EQ(PrepareAndPerform(*sync), 0);
    // The first answer, Yes, goes to a.mp3's older target and the second, No, to b.mp3's newer
    // one, so only a.mp3 is replaced.
    EXPECT_EQ(Questions(user), (std::vector<std::string>{"Replace file?", "Replace newer file?"}));
    EXPECT_EQ(user.alerts[0].descriptions[1], folders.Text(1, "a.mp3"));
    EXPECT_EQ(user.alerts[0].descriptions[3], folders.Text(2, "a.mp3"));
    EXPECT_EQ(folders.Tree(2), (Tree{{"a.mp3", "source of a.mp3"}, {"b.mp3", "target"}}));
}

TEST_F(Performing, NoToAllOnReplacingAlsoSkipsNewerTargetsWithoutAsking) {
    PutReplace("a.mp3", kOlder);
    PutReplace("b.mp3", kNewer);
    user.QueueAnswers({kNoToAll});
    EXPECT_EQ(PrepareAndPerform(*sync), 0);
    EXPECT_EQ(Questions(user), std::vector<std::string>{"Replace file?"});
    EXPECT_EQ(folders.Tree(2), (Tree{{"a.mp3", "target"}, {"b.mp3", "target"}}));
    EXPECT_EQ(sync->GetKeptAnswers().replace, kAnswerNoToAll);

    // The answer is kept for the next run of the same sync.
    PutReplace("c.mp3", kOlder);
    EXPECT_EQ(PrepareAndPerform(*sync), 0);
    // c.mp3's question is answered by the NoToAll kept from the previous run, so no alert is added
    // and its target stays.
    EXPECT_EQ(Questions(user).size(), 1U);
    EXPECT_EQ(folders.Tree(2).at("c.mp3"), "target");
}

TEST_F(Performing, YesToAllForNewerTargetsLeavesTheOtherQuestion) {
    PutReplace("a.mp3", kNewer);
    PutReplace("b.mp3", kOlder);
    PutReplace("c.mp3", kNewer);
    // YesToAll covers only the newer-target question, so a.mp3 and c.mp3 are replaced while
    // b.mp3's older target still asks and gets No.
    user.QueueAnswers({kYesToAll, kNo});
    EXPECT_EQ(PrepareAndPerform(*sync), 0);
    EXPECT_EQ(Questions(user), (std::vector<std::string>{"Replace newer file?", "Replace file?"}));
    EXPECT_EQ(folders.Tree(2),
              (Tree{{"a.mp3", "source of a.mp3"}, {"b.mp3", "target"}, {"c.mp3", "source of c.mp3"}}));
}

TEST_F(Performing, AutoReplaceAllAnswersEveryQuestionAtTheStart) {
    // The kept NoToAll answers would refuse everything; auto-replace answers every question first,
    // so the newer a.mp3 is replaced and extra.mp3 deleted without an alert.
    sync->SetKeptAnswers({kAnswerNoToAll, kAnswerNoToAll, kAnswerNoToAll});
    sync->SetAutoReplaceAll(1);
    sync->SetShowActionList(0);
    PutReplace("a.mp3", kNewer);
    folders.Put(2, "extra.mp3", "x");
    sync->SetDeleteMode(1);
    EXPECT_EQ(sync->Sync(CancelCallback(), kBuildBoth, false), 0);
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(folders.Tree(2), (Tree{{"a.mp3", "source of a.mp3"}}));
}

TEST_F(Performing, DisabledActionsAreNeitherCountedNorPerformed) {
    folders.Put(1, "a.mp3", "a");
    folders.Put(1, "b.mp3", "b");
    ASSERT_EQ(sync->Prepare(CancelCallback(), kBuildBoth, false), 0);
    // Action 0 is a.mp3's copy; disabling it leaves one counted action, hence "1 of 1" and no " of
    // 2".
    sync->GetAction(0)->enabled = 0;
    EXPECT_EQ(sync->PerformActions(CancelCallback()), 0);
    EXPECT_EQ(folders.Tree(2), (Tree{{"b.mp3", "b"}}));
    EXPECT_TRUE(Logged(progress, "Action 1 of 1 Copying "));
    EXPECT_FALSE(Logged(progress, " of 2"));
}

TEST_F(Performing, AMissingSourceIsNotFoundAndTheRunGoesOnReportingIt) {
    folders.Put(1, "a.mp3", "a");
    folders.Put(1, "b.mp3", "b");
    ASSERT_EQ(sync->Prepare(CancelCallback(), kBuildBoth, false), 0);
    // Removed after Prepare, so the copy action exists but its source is gone when it is
    // performed.
    folders.Remove(1, "a.mp3");
    EXPECT_EQ(sync->PerformActions(CancelCallback()), kErrorFileNotFound);
    EXPECT_EQ(folders.Tree(2), (Tree{{"b.mp3", "b"}}));
    EXPECT_TRUE(Logged(progress, "Failed copying " + folders.Path(1, "a.mp3") + " to " + folders.Path(2, "") +
                                     ": -11160: File not found."));
    EXPECT_TRUE(Logged(progress, "Sync actions ended with failures. Error: -11160: File not found."));
}

TEST_F(Performing, StopOnErrorAsksAndYesEndsTheRun) {
    folders.Put(1, "a.mp3", "a");
    folders.Put(1, "b.mp3", "b");
    sync->SetStopOnError(1);
    ASSERT_EQ(sync->Prepare(CancelCallback(), kBuildBoth, false), 0);
    folders.Remove(1, "a.mp3");
    user.QueueAnswers({kYes});
    EXPECT_EQ(sync->PerformActions(CancelCallback()), kErrorFileNotFound);
    EXPECT_EQ(Questions(user), std::vector<std::string>{"Error occured! Quit operation?"});
    // Yes to the stop question ends the run after a.mp3's failure, before b.mp3 is copied, so the
    // target stays empty.
    EXPECT_TRUE(folders.Tree(2).empty());
}

// A copy that finds its side full leaves out the copies that cannot fit there, each counted and named;
// a smaller one is still tried, and the end says how much room was missing.
TEST(PerformingFailures, AFullSideTakesOnlyTheCopiesThatStillFit) {
    SyncFolders folders;
    folders.Put(1, "a.mp3", std::string(1024 * 1024, 'a'));
    folders.Put(1, "b.mp3", std::string(1024 * 1024, 'b'));
    folders.Put(1, "c.mp3", "c");
    AProgress progress;
    FailingCopySync sync(&progress);
    folders.SetRoots(sync);
    sync.mode = FailingCopySync::kRoomFor;
    sync.roomLeft = 1000;
    ASSERT_EQ(sync.Prepare(CancelCallback(), kBuildBoth, false), 0);
    // a.mp3 (1 MB) fails against 1000 bytes of room; b.mp3, just as large, is counted not tried;
    // c.mp3 (1 byte) is tried and fits, giving two copies.
    EXPECT_EQ(sync.PerformActions(CancelCallback()), kErrorNoSpace);
    EXPECT_EQ(sync.copies, 2);
    EXPECT_EQ(folders.Tree(2), (Tree{{"c.mp3", "c"}}));
    EXPECT_TRUE(
        Logged(progress,
               "Sync actions ended with failures. Error: -102394: Insufficient free space or Volume Full."));
    EXPECT_EQ(sync.GetActionTally().failed, 1);
    EXPECT_EQ(sync.GetActionTally().notTried, 1);
    EXPECT_TRUE(Logged(progress, "Not tried: Copying " + folders.Path(1, "b.mp3") + " to " + folders.Path(2, "")));
    // Two songs of 1 MB each and the margin each copy keeps.
    const std::string room = "2.1 MB more room was needed on " + folders.Path(2, "") + " for 2 songs.";
    EXPECT_TRUE(Logged(progress, room));
    // ConcludeRun over three actions: one failed plus one not tried makes two not done, followed
    // by the room message.
    EXPECT_EQ(ASync::ConcludeRun(kErrorNoSpace, sync.GetActionTally(), 0, "Sync completed.").closing.ToUtf8(),
              "2 of 3 actions not done: 1 failed, 1 not tried. " + room);
}

TEST(PerformingFailures, VerificationReadsThePathActuallyWritten) {
    for (const auto& [mode, expected] :
         {std::pair{FailingCopySync::kPlaceBeside, 0}, std::pair{FailingCopySync::kCorrupt, -36}}) {
        SyncFolders folders;
        folders.Put(1, "a.mp3", "a song");
        FailingCopySync sync;
        folders.SetRoots(sync);
        sync.mode = mode;
        sync.SetVerifyCopies(1);
        ASSERT_EQ(sync.Prepare(CancelCallback(), kBuildBoth, false), 0);
        EXPECT_EQ(sync.PerformActions(CancelCallback()), expected) << mode;
    }
}

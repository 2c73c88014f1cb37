// "Sync iTunes and iPod" remembers what both sides agreed on: runs stopped short (a full or read-only
// iPod, "Quit operation?" answered Yes, a cancel during a copy, a delete answered "No") never bring a
// song removed from the library back from the iPod, and a healthy run afterwards carries the removal and
// the new songs. The iPod is one libgpod prepared, on a volume of its own.

#include "foundation/ErrorCodes.h"
#include "support/AStringPrinting.h"
#include "support/RunStops.h"
#include "sync/SmallPodFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr int kButtonYes = 0;
constexpr int kButtonNo = 1;

class StoppedPodRunMemory : public SmallPodFixture {
protected:
    void SetUp() override {
        SmallPodFixture::SetUp();
        if (IsSkipped())
            return;
        AddLibrarySong("Middle", "Album", "Kept", "1");
        gone = AddLibrarySong("Zed", "Album", "Gone", "1");
        sync = MakeSync(kDirectionBoth, 1);
        ASSERT_EQ(Healthy(), 0) << Log();
        ASSERT_EQ(Titles(), (std::set<std::string>{"Kept", "Gone"}));
    }
    std::string Log() const { return progress.PendingLog().ToUtf8(); }
    std::set<std::string> Titles() const {
        std::set<std::string> titles;
        for (const auto& [title, file] : TracksOnPod())
            titles.insert(title);
        return titles;
    }

    int Healthy(const CancelCallback& cancel = CancelCallback()) {
        sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        sync->SetStopOnError(0);
        return Run(*sync, cancel);
    }

    // One run stopped short the given way; the world is healthy again afterwards. Each adds a song that
    // sorts before the removed one, so that its copy comes before the deletion.
    void RunStopped(RunStop stop) {
        SCOPED_TRACE(RunStopsName({stop}));
        const std::string title = "New " + std::to_string(added.size());
        const std::string path = AddLibrarySong("Abba", "Album", title.c_str(), "1");
        added.push_back(title);
        switch (stop) {
        case RunStop::FullTarget:
            ASSERT_TRUE(MountedTmpfs::FillUpTo(PodRoot() + "/filler", 4096));
            EXPECT_EQ(Healthy(), kErrorNoSpace) << Log();
            fs::remove(PodRoot() + "/filler");
            break;
        case RunStop::ReadOnlyTarget:
            ASSERT_TRUE(volume->RemountReadOnly());
            EXPECT_NE(Healthy(), 0) << Log();
            ASSERT_TRUE(volume->RemountWritable());
            break;
        case RunStop::QuitAfterError:
            fs::rename(path, path + ".away");
            sync->SetStopOnError(1);
            user.QueueAnswers({kButtonYes});
            EXPECT_EQ(Run(*sync), kErrorActionsFailed) << Log();
            fs::rename(path + ".away", path);
            break;
        case RunStop::CancelDuringCopy: {
            const std::string copying = "Copying Abba; Album; " + title;
            EXPECT_EQ(Healthy([&] { return Log().find(copying) != std::string::npos; }), kUserCancel)
                << Log();
            break;
        }
        case RunStop::DeleteDeclined:
            sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerAsk});
            user.QueueAnswers({kButtonNo});
            EXPECT_EQ(Run(*sync), 0) << Log();
            break;
        }
    }

    std::unique_ptr<ASyncLib> sync;
    std::string gone;
    std::vector<std::string> added;
};

} // namespace

TEST_F(StoppedPodRunMemory, SequencesOfStoppedRunsLoseNoDecision) {
    const std::vector<std::vector<RunStop>> sequences = EachStopAloneThen({
        {RunStop::ReadOnlyTarget, RunStop::FullTarget},
        {RunStop::CancelDuringCopy, RunStop::DeleteDeclined, RunStop::QuitAfterError},
    });
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(RunStopsName(sequence));
        RemoveLibrarySong(gone);
        for (RunStop stop : sequence)
            RunStopped(stop);

        ASSERT_EQ(Healthy(), 0) << Log();
        std::set<std::string> expected{"Kept"};
        expected.insert(added.begin(), added.end());
        EXPECT_EQ(Titles(), expected) << Log();
        const auto inLibrary = FilesInLibrary();
        EXPECT_EQ(inLibrary.size(), expected.size()) << "the removed song came back into the library";

        // The next sequence starts with the song in both places again.
        fs::remove(gone);
        gone = AddLibrarySong("Zed", "Album", "Gone", "1");
        ASSERT_EQ(Healthy(), 0) << Log();
        ASSERT_EQ(Titles().count("Gone"), 1U);
    }
}

// A copy into another computer's library that fails: the other computer may list the song for a moment
// and then drop it (its library could not keep it). The run fails for that song, and what it remembers
// of the other side never holds the song, so that the next two-way sync copies it again rather than
// take its absence there for a deletion and carry that to the user's own copy.

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "support/AStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "sync/HeadlessActionPresenter.h"
#include "sync/ScriptedSources.h"
#include "sync/SyncFolders.h"

#include <gtest/gtest.h>

namespace {

using Tree = std::map<std::string, std::string>;

constexpr uint32_t kBuildBoth = ASync::kBuildList1 | ASync::kBuildList2;
constexpr int kButtonYesToAll = 2;

// The other computer takes the file and then answers that it could not keep the song.
class FailingAddSync : public ScriptedSync {
public:
    using ScriptedSync::ScriptedSync;

    int CopyEntry(const AString& source, const AString& target, uint32_t, uint32_t, const CancelCallback&,
                  AString& written) override {
        written = target;
        const int result = CopyFileLong(source, target, false);
        return result != 0 ? result : answer;
    }

    int answer = kErrorWrite;
};

} // namespace

TEST(FailedRemoteAdd, TheNextTwoWaySyncCopiesTheSongAgainAndLeavesTheUsersOwn) {
    SyncFolders folders;
    folders.Put(1, "mine.mp3", "the user's own song");
    AProgress progress;
    RecordingUserInterface user;
    FailingAddSync sync(&progress);
    sync.UseScriptedLists(ADir::kTypeTunes, ADir::kTypeTunesRemote);
    sync.SetDirection(kDirectionBoth);
    sync.SetDeleteMode(1);
    HeadlessActionPresenter presenter([](ASync&, const SyncActionTexts&) { return true; });
    sync.SetPresenter(&presenter);
    folders.SetRoots(sync);

    EXPECT_EQ(sync.Sync(CancelCallback(), kBuildBoth, false), kErrorActionsFailed);
    EXPECT_EQ(sync.Snapshot(2).GetCount(), 0);
    EXPECT_EQ(sync.Snapshot(1).GetCount(), 1);

    // The other computer drops the song it could not keep; the user would let the sync delete.
    folders.Remove(2, "mine.mp3");
    sync.answer = 0;
    user.QueueAnswers({kButtonYesToAll});
    EXPECT_EQ(sync.Sync(CancelCallback(), kBuildBoth, false), 0) << progress.PendingLog().ToUtf8();
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(folders.Tree(1), (Tree{{"mine.mp3", "the user's own song"}}));
    EXPECT_EQ(folders.Tree(2), (Tree{{"mine.mp3", "the user's own song"}}));
}

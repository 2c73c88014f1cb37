// A side of "Sync with deletions" that comes back holding none of what the last run left there (a
// folder whose drive is not mounted, an iPod restored) empties nothing on the other side on the
// memory's word: the user is asked, the question naming the side and how many songs would go, with No
// as the answer Enter gives. No, a box closed without an answer, a run that shows no list and one that
// nobody watches take the side as met for the first time: its partner's songs are copied back to it.
// The sync set is saved and read back between runs, as the window keeps it.

#include "foundation/AProgress.h"
#include "support/AStringPrinting.h"
#include "support/KilledChild.h"
#include "support/RecordingUserInterface.h"
#include "sync/GpodUserChanges.h"
#include "sync/LibraryPodFixture.h"
#include "sync/ReadBackSet.h"
#include "sync/SyncFolders.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifdef ORVANTIS_WITH_GPOD
#include "tools/GpodView.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kButtonYes = 0;
constexpr int kButtonNo = 1;
constexpr int kClosedUnanswered = -1;

enum class Asked { Yes, No, Unanswered, ListNotShown, Unattended };

const char* Name(Asked asked) {
    switch (asked) {
    case Asked::Yes:
        return "Yes";
    case Asked::No:
        return "No";
    case Asked::Unanswered:
        return "Unanswered";
    case Asked::ListNotShown:
        return "ListNotShown";
    default:
        return "Unattended";
    }
}

// Sets the run up for the way the user meets the question; whether the question is to be shown.
bool Prepare(Asked asked, SyncSet& set, RecordingUserInterface& user) {
    switch (asked) {
    case Asked::Yes:
        user.QueueAnswers({kButtonYes});
        return true;
    case Asked::No:
        user.QueueAnswers({kButtonNo});
        return true;
    case Asked::Unanswered:
        user.QueueAnswers({kClosedUnanswered});
        return true;
    case Asked::ListNotShown:
        set.GetSync(0)->SetShowActionList(0);
        return false;
    default:
        set.SetAttended(false);
        return false;
    }
}

std::set<std::string> Names(const std::map<std::string, std::string>& tree) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : tree)
        names.insert(name);
    return names;
}

class EmptiedFolder : public ::testing::TestWithParam<Asked> {
protected:
    void SetUp() override {
        set->SetPresenter(&presenter);
        ASSERT_EQ(set->AddSync(folders.MakeSync(kDirectionBoth, 1, &progress)), 0);
        for (int i = 1; i <= 6; ++i)
            folders.Put(2, "song" + std::to_string(i) + ".mp3", "song " + std::to_string(i));
        ASSERT_EQ(RunSet(), 0) << Log();
        ASSERT_EQ(Names(folders.Tree(1)).size(), 6U) << Log();
    }

    // `prepare` readies the set read back before it runs.
    int RunSet(const std::function<void(SyncSet&)>& prepare = {}) {
        set = ReadBackSet(*set, file, &progress, &presenter);
        if (!set)
            return -1;
        set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        if (prepare)
            prepare(*set);
        const int result = set->Run(CancelCallback());
        EXPECT_EQ(set->Save(file), 0);
        return result;
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    AProgress progress;
    RecordingUserInterface user;
    HeadlessActionPresenter presenter{[](ASync&, const SyncActionTexts&) { return true; }};
    SyncFolders folders;
    TempDir dir;
    const AString file{dir.File("folders.sync").c_str()};
    std::unique_ptr<SyncSet> set = std::make_unique<SyncSet>(&progress);
};

} // namespace

TEST_P(EmptiedFolder, AFolderWhoseDriveIsNotMountedEmptiesTheOtherOnlyWhenTheUserSaysSo) {
    const std::set<std::string> songs = Names(folders.Tree(2));
    // The drive is not mounted: the mount point is an empty folder.
    fs::rename(folders.Path(1, ""), folders.Path(1, "").substr(0, folders.Path(1, "").size() - 1) + " unmounted");
    fs::create_directories(folders.Path(1, ""));

    const size_t before = Log().size();
    bool asked = false;
    ASSERT_EQ(RunSet([&](SyncSet& readBack) { asked = Prepare(GetParam(), readBack, user); }), 0) << Log();
    ASSERT_EQ(user.alerts.size(), asked ? 1U : 0U) << Log().substr(before);
    if (asked) {
        const std::string question = user.alerts[0].message.ToUtf8();
        EXPECT_NE(question.find(folders.Path(1, "")), std::string::npos) << question;
        EXPECT_NE(question.find(" 6 files"), std::string::npos) << question;
        EXPECT_EQ(user.alerts[0].defaultButton, kButtonNo);
    }
    if (GetParam() == Asked::Yes) {
        EXPECT_TRUE(folders.Tree(2).empty()) << Log().substr(before);
        return;
    }
    EXPECT_EQ(Names(folders.Tree(2)), songs) << Log().substr(before);
    EXPECT_EQ(Names(folders.Tree(1)), songs) << "the songs are copied back\n" << Log().substr(before);
    EXPECT_NE(Log().find("taken as met for the first time", before), std::string::npos) << Log().substr(before);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, EmptiedFolder,
                         ::testing::Values(Asked::Yes, Asked::No, Asked::Unanswered, Asked::ListNotShown,
                                           Asked::Unattended),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The run that copies the songs back to the emptied folder is killed after its first copy: the set's
// file still holds the memory of the folder, which now holds one of its songs again. The next start's
// run deletes nothing all the same: the dropped memory counts for no library until the set is written.
class KilledRefill : public EmptiedFolder {};

TEST_P(KilledRefill, ARunKilledWhileRefillingTheFolderLeavesAMemoryThatDeletesNothing) {
    const std::set<std::string> songs = Names(folders.Tree(2));
    folders.Remove(1, "");
    fs::create_directories(folders.Path(1, ""));
    set = ReadBackSet(*set, file, &progress, &presenter);
    ASSERT_TRUE(set);
    set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
    const ChildEnd end = RunInChild(
        [&] {
            user.QueueAnswers({kButtonNo});
            return set->Run(KillingCancel([&] { return !folders.Tree(1).empty(); }, 1));
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(end.Killed()) << Log();
    ASSERT_FALSE(folders.Tree(1).empty()) << "the killed run copied a song back";

    set = std::make_unique<SyncSet>(&progress);
    set->SetPresenter(&presenter);
    ASSERT_EQ(set->Load(file), 0);
    set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
    ASSERT_EQ(set->Run(CancelCallback()), 0) << Log();
    EXPECT_EQ(Names(folders.Tree(2)), songs) << Log();
    EXPECT_EQ(Names(folders.Tree(1)), songs) << Log();
}

INSTANTIATE_TEST_SUITE_P(AnsweredNo, KilledRefill, ::testing::Values(Asked::No),
                         [](const auto& info) { return std::string(Name(info.param)); });

// A folder that still holds one song of what the last run left was not emptied: the user deleted the
// rest, and the rest leaves the other side without a question.
TEST(EmptiedFolderRule, AFolderHoldingOneSongOfItsMemoryCarriesItsDeletions) {
    AProgress progress;
    RecordingUserInterface user;
    HeadlessActionPresenter presenter{[](ASync&, const SyncActionTexts&) { return true; }};
    SyncFolders folders;
    TempDir dir;
    const AString file(dir.File("folders.sync").c_str());
    auto set = std::make_unique<SyncSet>(&progress);
    set->SetPresenter(&presenter);
    ASSERT_EQ(set->AddSync(folders.MakeSync(kDirectionBoth, 1, &progress)), 0);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        folders.Put(2, name, name);
    set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
    ASSERT_EQ(set->Run(CancelCallback()), 0);
    folders.Remove(1, "a.mp3");
    folders.Remove(1, "b.mp3");

    set = ReadBackSet(*set, file, &progress, &presenter);
    ASSERT_TRUE(set);
    set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
    ASSERT_EQ(set->Run(CancelCallback()), 0) << progress.PendingLog().ToUtf8();
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(Names(folders.Tree(2)), std::set<std::string>{"c.mp3"}) << progress.PendingLog().ToUtf8();
}

namespace {

constexpr const char* kModel = "MA147";

class RestoredPod : public LibraryPodFixture, public ::testing::WithParamInterface<Asked> {
protected:
    void SetUp() override {
        LibraryPodFixture::SetUp();
        if (!PreparePodWithGpod(kModel))
            GTEST_SKIP() << "libgpod is not built in";
        set->SetPresenter(&presenter);
        ASSERT_EQ(set->AddSync(MakeSync(kDirectionBoth, 1)), 0);
        for (const char* title : {"One", "Two", "Three", "Four"})
            songs.push_back(AddLibrarySong("Band", "Album", title, "1"));
        ASSERT_EQ(RunSet(), 0) << Log();
        ASSERT_EQ(TitlesOnPod().size(), 4U) << Log();
    }

    int RunSet(const std::function<void(SyncSet&)>& prepare = {}) {
        const AString file(dir.File("pod.sync").c_str());
        set = ReadBackSet(*set, file, &progress, &presenter);
        if (!set)
            return -1;
        set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        if (prepare)
            prepare(*set);
        const int result = set->Run(CancelCallback());
        EXPECT_EQ(set->Save(file), 0);
        return result;
    }

    std::set<std::string> TitlesOnPod() const { return TitlesOnPodWithGpod(PodRoot()); }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    std::unique_ptr<SyncSet> set = std::make_unique<SyncSet>(&progress);
    std::vector<std::string> songs;
};

} // namespace

TEST_P(RestoredPod, ARestoredIPodEmptiesTheLibraryOnlyWhenTheUserSaysSo) {
    // The same iPod restored: an empty database of that device, its song files gone.
    ASSERT_TRUE(PreparePodWithGpod(kModel));
    ASSERT_TRUE(TitlesOnPod().empty());

    const size_t before = Log().size();
    bool asked = false;
    ASSERT_EQ(RunSet([&](SyncSet& readBack) { asked = Prepare(GetParam(), readBack, user); }), 0) << Log();
    ASSERT_EQ(user.alerts.size(), asked ? 1U : 0U) << Log().substr(before);
    if (asked) {
        const std::string question = user.alerts[0].message.ToUtf8();
        EXPECT_NE(question.find("Gpod iPod"), std::string::npos) << question;
        EXPECT_NE(question.find(" 4 songs"), std::string::npos) << question;
    }
    if (GetParam() == Asked::Yes) {
        EXPECT_TRUE(FilesInLibrary().empty()) << Log().substr(before);
        return;
    }
    EXPECT_EQ(FilesInLibrary(), std::set<std::string>(songs.begin(), songs.end())) << Log().substr(before);
    EXPECT_EQ(TitlesOnPod(), (std::set<std::string>{"One", "Two", "Three", "Four"})) << Log().substr(before);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, RestoredPod,
                         ::testing::Values(Asked::Yes, Asked::No, Asked::ListNotShown, Asked::Unattended),
                         [](const auto& info) { return std::string(Name(info.param)); });

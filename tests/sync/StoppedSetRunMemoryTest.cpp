// A sync set's run that stops before it comes to a playlist's songs leaves their actions undone: a song
// the user removed from the library is still to be removed from the iPod and its playlist, not copied
// back into the library.

#include "foundation/ErrorCodes.h"
#include "library/songlists/ADirTunes.h"
#include "support/AStringPrinting.h"
#include "sync/LibraryPodFixture.h"
#include "sync/PlayListPod.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class StoppedSetRunMemory : public LibraryPodFixture {
protected:
    void SetUp() override {
        LibraryPodFixture::SetUp();
        stone = AddLibrarySong("Band", "Rocks", "Stone", "2");
        paper = AddLibrarySong("Band", "Rocks", "Paper", "3");
        MakePlayList(u"Rock", {stone, paper});
        for (const char* folder : {"/Library", "/Lists"})
            fs::create_directories(PodRoot() + folder);
        set.SetPresenter(&confirming);
        auto sync = std::make_unique<ASyncLib>(ADir::kTypeTunes, ADir::kTypePod, &progress);
        sync->SetDirection(kDirectionBoth);
        sync->SetDeleteMode(1);
        sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        const AString libraryRoot(ADirTunes::kRootMarker);
        const AString podRoot(PodRoot().c_str());
        sync->BuildList1(&libraryRoot, CancelCallback(), false, false);
        sync->BuildList2(&podRoot, CancelCallback(), false, false);
        sync->SetPlayListName1(AString("Library"));
        sync->SetPlayListName2(AString("Library"));
        ASSERT_EQ(set.AddSync(std::move(sync)), 0);
        ASSERT_EQ(set.Run(CancelCallback()), 0) << Log();
        ASSERT_EQ(OnPod("Library"), (std::set<std::string>{"Paper.mp3", "Stone.mp3"}));
        ASSERT_EQ(OnPod("Lists/Rock"), (std::set<std::string>{"Paper.mp3", "Stone.mp3"}));
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }
    std::set<std::string> OnPod(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(PodRoot() + "/" + folder))
            names.insert(item.path().filename().string());
        return names;
    }

    PlayListPods pods;
    std::string stone, paper;
    SyncSet set{&progress};
    HeadlessActionPresenter confirming{
        [](ASync&, const SyncActionTexts&) { return true; },
        [](ASyncPlayLists&, const std::vector<ASync*>&, const SyncActionTexts&) { return true; }};
};

} // namespace

// The main library's songs come first: a cancel after its first copy leaves its removal of Paper and
// the whole of Rock's songs undone.
TEST_F(StoppedSetRunMemory, ACancelBeforeAPlayListsSongsKeepsTheRemovalForTheNextRun) {
    RemoveLibrarySong(paper);
    AddLibrarySong("Abba", "Gold", "Apple", "1");
    const size_t before = Log().size();
    const CancelCallback cancel = [&] { return Log().find("Copying ", before) != std::string::npos; };
    EXPECT_EQ(set.Run(cancel), kUserCancel) << Log();
    EXPECT_EQ(OnPod("Lists/Rock").count("Paper.mp3"), 1U) << Log();

    EXPECT_EQ(set.Run(CancelCallback()), 0) << Log();
    EXPECT_EQ(OnPod("Library"), (std::set<std::string>{"Apple.mp3", "Stone.mp3"})) << Log();
    EXPECT_EQ(OnPod("Lists/Rock"), std::set<std::string>{"Stone.mp3"}) << Log();
    EXPECT_EQ(FilesInLibrary().size(), 2U) << "the removed song came back into the library";
}

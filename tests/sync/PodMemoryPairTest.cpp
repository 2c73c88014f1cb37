// "Sync iTunes and iPod" remembers what the library and one iPod agreed on, through the sync set saved
// and read back between runs: the same iPod mounted somewhere else keeps that memory, so a song taken
// off it leaves the library; another iPod mounted there takes none of it, so no song that iPod never
// had is deleted from the library. Setting the same places again before a run changes nothing.

#include "library/songlists/ADirTunes.h"
#include "library/songlists/TestSongFiles.h"
#include "sync/GpodUserChanges.h"
#include "sync/LibraryPodFixture.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

#ifdef ORVANTIS_WITH_GPOD
#include "tools/GpodView.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kModel = "MA147";

class PodMemoryPair : public LibraryPodFixture {
protected:
    void SetUp() override {
        LibraryPodFixture::SetUp();
        if (!PreparePodWithGpod(kModel))
            GTEST_SKIP() << "libgpod is not built in";
        auto sync = MakeSync(kDirectionBoth, 1);
        set->SetPresenter(&presenter);
        ASSERT_EQ(set->AddSync(std::move(sync)), 0);
        kept = AddLibrarySong("Abba", "Gold", "Kept", "1");
        gone = AddLibrarySong("Zed", "Gold", "Gone", "2");
        ASSERT_EQ(Run(), 0) << Log();
        ASSERT_EQ(TitlesOn(PodRoot()), (std::set<std::string>{"Kept", "Gone"})) << Log();
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }
    AString SetFile() const { return AString(dir.File("pod.sync").c_str()); }

    // The window's set written and read back, and the iPod's side found at `mountPoint` (as a device's
    // arrival makes it follow its drive).
    void ReadBack(const std::string& mountPoint) {
        ASSERT_EQ(set->Save(SetFile()), 0);
        set = std::make_unique<SyncSet>(&progress);
        set->SetPresenter(&presenter);
        ASSERT_EQ(set->Load(SetFile()), 0);
        ASSERT_EQ(set->GetSyncCount(), 1);
        const AString root(mountPoint.c_str());
        ASSERT_EQ(set->GetSync(0)->BuildList2(&root, CancelCallback(), false, true), 0);
    }

    int Run() {
        set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        return set->Run(CancelCallback());
    }

    static bool MakeOtherPod(const std::string& mountPoint) {
#ifdef ORVANTIS_WITH_GPOD
        return MakePodWithGpod(mountPoint, kModel, "Other iPod");
#else
        return false;
#endif
    }

    static std::set<std::string> TitlesOn(const std::string& mountPoint) {
        std::set<std::string> titles;
#ifdef ORVANTIS_WITH_GPOD
        for (const auto& [title, file] : ReadWithGpod(mountPoint).files)
            titles.insert(title);
#endif
        return titles;
    }

    std::unique_ptr<SyncSet> set = std::make_unique<SyncSet>(&progress);
    std::string kept;
    std::string gone;
};

} // namespace

TEST_F(PodMemoryPair, TheSameIPodMountedElsewhereKeepsItsMemory) {
    const std::string moved = dir.File("pod moved");
    fs::rename(PodRoot(), moved);
    ASSERT_TRUE(RemoveTrackWithGpod(moved, "Gone"));
    ReadBack(moved);
    const size_t before = Log().size();
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_EQ(TitlesOn(moved), std::set<std::string>{"Kept"}) << Log().substr(before);
    EXPECT_EQ(FilesInLibrary(), std::set<std::string>{kept}) << Log().substr(before);
}

TEST_F(PodMemoryPair, AnotherIPodMountedElsewhereTakesNoneOfItsMemory) {
    const std::string other = dir.File("other pod");
    ASSERT_TRUE(MakeOtherPod(other));
    ASSERT_TRUE(AddSongWithGpod(other, {"Kept", "Abba", "Gold", "Rock", 1}, "F01", "KEPT.mp3",
                                MakeMp3(SongTags("Rock", "Abba", "Gold", "Kept", "1")), 1700000000));
    ReadBack(other);
    const size_t before = Log().size();
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_EQ(TitlesOn(other), (std::set<std::string>{"Kept", "Gone"})) << Log().substr(before);
    EXPECT_EQ(FilesInLibrary(), (std::set<std::string>{kept, gone})) << Log().substr(before);
}

TEST_F(PodMemoryPair, TheSamePlacesSetAgainBeforeARunKeepTheMemory) {
    ASSERT_TRUE(RemoveTrackWithGpod(PodRoot(), "Gone"));
    ReadBack(PodRoot());
    const AString libraryRoot(ADirTunes::kRootMarker);
    ASSERT_EQ(set->GetSync(0)->BuildList1(&libraryRoot, CancelCallback(), false, true), 0);
    const size_t before = Log().size();
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_EQ(TitlesOn(PodRoot()), std::set<std::string>{"Kept"}) << Log().substr(before);
    EXPECT_EQ(FilesInLibrary(), std::set<std::string>{kept}) << Log().substr(before);
}

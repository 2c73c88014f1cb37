// "Sync iTunes and iPod" through the sync set as the window keeps it, saved and read back between runs,
// with an iPod that libgpod prepared. A song the run copied onto the iPod and then taken off the iPod
// (with libgpod, or by this program through another sync set) leaves the library at the next run,
// whether the iPod is a volume of its own or a folder on a disk. A run whose iPod database could not be
// written remembers what it did carry out in the library and nothing it did to the iPod.

#include "foundation/ErrorCodes.h"
#include "library/songlists/ADirTunes.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"
#include "support/MountedTmpfs.h"
#include "sync/GpodUserChanges.h"
#include "sync/LibraryPodFixture.h"
#include "sync/ReadBackSet.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kVideoModel = "MA147";
constexpr const char* kVolumeSize = "4m";

enum class PodPlace { OwnVolume, FolderOnADisk };
enum class Removal { WithGpod, ByAnotherSyncSet };

struct Case {
    PodPlace place;
    Removal removal;
};

class PodSideRemoval : public LibraryPodFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        LibraryPodFixture::SetUp();
        if (GetParam().place == PodPlace::OwnVolume) {
            volume = std::make_unique<MountedTmpfs>(PodRoot(), kVolumeSize);
            if (!volume->IsMounted())
                GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
        }
        if (!PreparePodWithGpod(kVideoModel))
            GTEST_SKIP() << "libgpod is not built in";
        auto sync = MakeSync(kDirectionBoth, 1);
        for (ADir* list : {&sync->GetDirectory2(), &sync->GetSnapshot2()})
            list->SetKeepRemovedFiles(0);
        set->SetPresenter(&presenter);
        ASSERT_EQ(set->AddSync(std::move(sync)), 0);
    }
    void TearDown() override {
        if (volume && volume->IsMounted())
            volume->RemountWritable();
        LibraryPodFixture::TearDown();
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    // A run as the window makes one: the set read back from its file first, saved after.
    int RunSet() {
        const AString file(dir.File("pod.sync").c_str());
        set = ReadBackSet(*set, file, &progress, &presenter);
        if (!set)
            return kErrorIO;
        set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        const int result = set->Run(CancelCallback());
        EXPECT_EQ(set->Save(file), 0);
        return result;
    }

    std::set<std::string> Titles() const {
        std::set<std::string> titles;
        for (const auto& [title, file] : TracksOnPod())
            titles.insert(title);
        return titles;
    }

    // "Make iPod equal" from a folder that holds every song of the iPod but `title`.
    void RemoveThroughAnotherSet(const std::string& kept) {
        const std::string folder = dir.File("other set");
        fs::create_directories(folder);
        fs::copy_file(kept, folder + "/" + fs::path(kept).filename().string());
        auto sync = std::make_unique<ASyncLib>(ADir::kTypeSongDir, ADir::kTypePodDB, &progress);
        sync->SetDirection(kDirection1To2);
        sync->SetDeleteMode(1);
        sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        const AString root1(folder.c_str());
        const AString root2(PodRoot().c_str());
        sync->BuildList1(&root1, CancelCallback(), false, false);
        sync->BuildList2(&root2, CancelCallback(), false, false);
        SyncSet other(&progress);
        other.SetPresenter(&presenter);
        ASSERT_EQ(other.AddSync(std::move(sync)), 0);
        ASSERT_EQ(other.Run(CancelCallback()), 0) << Log();
    }

    std::unique_ptr<MountedTmpfs> volume;
    std::unique_ptr<SyncSet> set = std::make_unique<SyncSet>(&progress);
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.place == PodPlace::OwnVolume ? "OwnVolume" : "FolderOnADisk") +
           (info.param.removal == Removal::WithGpod ? "WithGpod" : "ByAnotherSyncSet");
}

} // namespace

TEST_P(PodSideRemoval, ASongTakenOffTheIPodLeavesTheLibrary) {
    const std::string kept = AddLibrarySong("Abba", "Gold", "Kept", "1");
    ASSERT_EQ(RunSet(), 0) << Log();
    AddLibrarySong("Zed", "Gold", "Gone", "2");
    ASSERT_EQ(RunSet(), 0) << Log();
    ASSERT_EQ(Titles(), (std::set<std::string>{"Kept", "Gone"})) << Log();

    if (GetParam().removal == Removal::WithGpod)
        ASSERT_TRUE(RemoveTrackWithGpod(PodRoot(), "Gone"));
    else
        RemoveThroughAnotherSet(kept);
    ASSERT_EQ(Titles(), std::set<std::string>{"Kept"});
    const size_t before = Log().size();
    ASSERT_EQ(RunSet(), 0) << Log();
    EXPECT_EQ(Titles(), std::set<std::string>{"Kept"}) << Log().substr(before);
    EXPECT_EQ(FilesInLibrary(), std::set<std::string>{kept}) << Log().substr(before);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, PodSideRemoval,
                         ::testing::Values(Case{PodPlace::OwnVolume, Removal::WithGpod},
                                           Case{PodPlace::OwnVolume, Removal::ByAnotherSyncSet},
                                           Case{PodPlace::FolderOnADisk, Removal::WithGpod},
                                           Case{PodPlace::FolderOnADisk, Removal::ByAnotherSyncSet}),
                         CaseName);

class UnwrittenPodDatabase : public PodSideRemoval {};

// The run copies a song the user put on the iPod into the library and deletes from the iPod a song
// the user removed from the library, but the full iPod takes no database. The user then removes the
// new song from the library: the next run takes it off the iPod rather than copying it back, and
// deletes the other song again.
TEST_P(UnwrittenPodDatabase, WhatTheRunDidInTheLibraryIsRemembered) {
    const std::string kept = AddLibrarySong("Abba", "Gold", "Kept", "1");
    const std::string gone = AddLibrarySong("Zed", "Gold", "Gone", "2");
    ASSERT_EQ(RunSet(), 0) << Log();
    ASSERT_TRUE(AddSongWithGpod(PodRoot(), {"New", "Band", "Gold", "Rock", 3}, "F01", "NEW.mp3",
                                MakeMp3(SongTags("Rock", "Band", "Gold", "New", "3")), 1700000000));
    RemoveLibrarySong(gone);

    const std::string filler = PodRoot() + "/filler";
    ASSERT_TRUE(MountedTmpfs::FillUpTo(filler, 0));
    EXPECT_EQ(RunSet(), kErrorNoSpace) << Log();
    fs::remove(filler);
    ASSERT_EQ(FilesInLibrary().size(), 2U) << "the run did not copy the new song\n" << Log();

    for (const std::string& file : FilesInLibrary())
        if (file != kept)
            RemoveLibrarySong(file);
    const size_t before = Log().size();
    ASSERT_EQ(RunSet(), 0) << Log();
    EXPECT_EQ(Titles(), std::set<std::string>{"Kept"}) << Log().substr(before);
    EXPECT_EQ(FilesInLibrary(), std::set<std::string>{kept}) << Log().substr(before);
}

INSTANTIATE_TEST_SUITE_P(OnItsOwnVolume, UnwrittenPodDatabase,
                         ::testing::Values(Case{PodPlace::OwnVolume, Removal::WithGpod}), CaseName);

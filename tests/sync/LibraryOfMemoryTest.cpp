// "Sync iTunes and iPod" remembers which library its memory was taken of, beside the sync set's file.
// Another library in its place (a library file brought from elsewhere, written by Python's plistlib
// with its own persistent id) deletes nothing on either side on that memory's word: the run goes as a
// first run between the two and copies both ways. A set written before libraries were remembered
// still carries its deletions; a record that does not belong to its set file carries none. The iPod is
// prepared and read back by libgpod; the set is saved and read back between runs.

#include "foundation/AProgress.h"
#include "serverprogram/LibraryHome.h"
#include "support/AStringPrinting.h"
#include "sync/LibraryPodFixture.h"
#include "sync/ReadBackSet.h"
#include "sync/SetLibraryRecord.h"
#include "sync/SyncSet.h"
#include "support/MountedTmpfs.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kModel = "MA147";

class LibraryOfMemory : public LibraryPodFixture {
protected:
    void SetUp() override {
        LibraryPodFixture::SetUp();
        if (!PreparePodWithGpod(kModel))
            GTEST_SKIP() << "libgpod is not built in";
        set->SetPresenter(&presenter);
        ASSERT_EQ(set->AddSync(MakeSync(kDirectionBoth, 1)), 0);
        for (const char* title : {"One", "Two", "Three"})
            songs[title] = AddLibrarySong("Band", "Album", title, "1");
        ASSERT_EQ(RunSet(), 0) << Log();
        ASSERT_EQ(TitlesOnPod(), (std::set<std::string>{"One", "Two", "Three"})) << Log();
    }

    int RunSet() {
        set = ReadBackSet(*set, file, &progress, &presenter);
        return RunReadSet();
    }

    // The set as the program's next start reads it from its file, then run.
    int RunStartedAnew() {
        set = std::make_unique<SyncSet>(&progress);
        set->SetPresenter(&presenter);
        EXPECT_EQ(set->Load(file), 0);
        return RunReadSet();
    }

    int RunReadSet() {
        if (!set || set->GetSyncCount() != 1)
            return -1;
        set->GetSync(0)->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        shown.clear();
        const int result = set->Run(CancelCallback());
        EXPECT_EQ(set->Save(file), 0);
        return result;
    }

    std::set<std::string> TitlesOnPod() const { return TitlesOnPodWithGpod(PodRoot()); }

    std::multiset<std::string> TitlesInLibrary() const {
        itunesapp::ITunesInstance::Running().Flush();
        return home.Titles();
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }

    std::unique_ptr<SyncSet> set = std::make_unique<SyncSet>(&progress);
    const AString file{dir.File("pod.sync").c_str()};
    LibraryHome home{dir.Path()};
    std::map<std::string, std::string> songs;
};

} // namespace

TEST_F(LibraryOfMemory, AnotherLibraryInItsPlaceDeletesNothingAndTheRunCopiesBothWays) {
    itunesapp::ITunesInstance::Running().Flush();
    fs::remove(home.LibraryFile());
    home.LayOut({{"tags/v24_mutagen.mp3", "B/01 Other.mp3", "Other", "Other Band", "Other Album", "Rock", 1}});
    Restart();

    const size_t before = Log().size();
    ASSERT_EQ(RunSet(), 0) << Log();
    EXPECT_NE(Log().find("not the one of the last sync", before), std::string::npos) << Log().substr(before);
    EXPECT_EQ(TitlesOnPod(), (std::set<std::string>{"One", "Two", "Three", "Other"})) << Log().substr(before);
    EXPECT_EQ(TitlesInLibrary(), (std::multiset<std::string>{"One", "Two", "Three", "Other"}))
        << Log().substr(before);

    // The memory is the new library's now: a song the user removes from it leaves the iPod.
    ASSERT_EQ(RunSet(), 0) << Log();
    EXPECT_TRUE(shown.empty()) << "the run right after had something to do\n" << Log();
    RemoveLibrarySong(home.MusicFolder() + "/B/01 Other.mp3");
    ASSERT_EQ(RunSet(), 0) << Log();
    EXPECT_EQ(TitlesOnPod(), (std::set<std::string>{"One", "Two", "Three"})) << Log();
}

TEST_F(LibraryOfMemory, ASetWrittenBeforeLibrariesWereRememberedStillCarriesDeletions) {
    ASSERT_TRUE(fs::remove(SetLibraryRecord::PathBeside(file).ToUtf8()));
    RemoveLibrarySong(songs["Two"]);
    const size_t before = Log().size();
    ASSERT_EQ(RunStartedAnew(), 0) << Log();
    EXPECT_EQ(TitlesOnPod(), (std::set<std::string>{"One", "Three"})) << Log().substr(before);
}

// A run killed after the record of a new set was written but before the set itself: the old set and
// a record of the new one lie side by side, and the memory speaks for no library.
TEST_F(LibraryOfMemory, ARecordOfAnotherSetFileLetsTheMemoryDeleteNothing) {
    const std::string setFile = file.ToUtf8();
    const std::string oldSet = dir.File("old.sync");
    fs::copy_file(setFile, oldSet);
    AddLibrarySong("Band", "Album", "Four", "1");
    ASSERT_EQ(RunSet(), 0) << Log();
    fs::copy_file(oldSet, setFile, fs::copy_options::overwrite_existing);

    RemoveLibrarySong(songs["Two"]);
    const size_t before = Log().size();
    ASSERT_EQ(RunStartedAnew(), 0) << Log();
    EXPECT_NE(Log().find("not kept whole", before), std::string::npos) << Log().substr(before);
    EXPECT_EQ(TitlesOnPod(), (std::set<std::string>{"One", "Two", "Three", "Four"})) << Log().substr(before);
    EXPECT_EQ(TitlesInLibrary().count("Two"), 1U) << Log().substr(before);
}

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// A set that no longer fits its volume is not saved: the set file and the record of its library stay
// as they were, with no temporary beside them, and the set is saved once there is room again.
TEST_F(LibraryOfMemory, ASetThatDoesNotFitLeavesTheSetAndItsRecordAsTheyWere) {
    const std::string folder = dir.File("small");
    fs::create_directories(folder);
    const MountedTmpfs volume(folder, "256k");
    if (!volume.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    const AString smallFile((folder + "/pod.sync").c_str());
    const std::string setPath = smallFile.ToUtf8();
    const std::string recordPath = SetLibraryRecord::PathBeside(smallFile).ToUtf8();
    ASSERT_EQ(set->Save(smallFile), 0) << Log();
    const std::string setBefore = Contents(setPath);
    const std::string recordBefore = Contents(recordPath);
    ASSERT_FALSE(setBefore.empty());
    ASSERT_FALSE(recordBefore.empty());

    AddLibrarySong("Band", "Album", "Four", "1");
    ASSERT_EQ(RunSet(), 0) << Log();
    ASSERT_TRUE(MountedTmpfs::FillUpTo(folder + "/filler", 0));
    EXPECT_NE(set->Save(smallFile), 0);
    EXPECT_EQ(setBefore, Contents(setPath));
    EXPECT_EQ(recordBefore, Contents(recordPath));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"filler", "pod.sync", "pod.sync.library"}));

    fs::remove(folder + "/filler");
    ASSERT_EQ(set->Save(smallFile), 0) << Log();
    EXPECT_NE(setBefore, Contents(setPath));
    SyncSet reread(&progress);
    EXPECT_EQ(reread.Load(smallFile), 0) << Log();
}

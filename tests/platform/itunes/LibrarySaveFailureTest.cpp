// The library file on a small volume of the test's own that fills up or turns read-only under it: a
// change is never taken for saved when its file could not be written. A save made at once says so; a
// deferred save is made when asked, and when it fails the library shows its file again and says why.
#include "StandInFixture.h"
#include "support/MountedTmpfs.h"

#include <cerrno>
#include <filesystem>

using namespace itunesapp;

namespace {

constexpr std::chrono::milliseconds kLongDelay{60000};

class LibrarySaveFailureTest : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        volume = std::make_unique<MountedTmpfs>(mountPoint.Path(), "256k");
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    }

    std::string FileOnVolume() const { return mountPoint.File("iTunes/iTunes Music Library.xml"); }
    ITunesInstance::Setup SetupOnVolume(std::chrono::milliseconds quietTime) const {
        ITunesInstance::Setup setup = MakeSetup(quietTime);
        setup.libraryFile = FileOnVolume();
        return setup;
    }
    // A library on the volume whose file holds the playlist "Kept".
    std::shared_ptr<Application> SavedLibrary(ITunesInstance& library) const {
        std::shared_ptr<Application> application;
        std::shared_ptr<Playlist> made;
        EXPECT_EQ(Application::Create(library, application), Status::Ok);
        EXPECT_EQ(application->CreatePlaylist(u"Kept", made), Status::Ok);
        EXPECT_TRUE(library.Flush());
        return application;
    }

    TempDir mountPoint;
    std::unique_ptr<MountedTmpfs> volume;
};

} // namespace

TEST_F(LibrarySaveFailureTest, AFullVolumeUndoesTheUnsavedChangeTellsTheSubscribersAndSaysWhy) {
    ITunesInstance library(SetupOnVolume(kLongDelay));
    const std::shared_ptr<Application> application = SavedLibrary(library);
    const std::vector<uint8_t> saved = ReadBytes(FileOnVolume());
    auto sink = std::make_shared<RecordingSink>();
    uint32_t cookie = 0;
    ASSERT_EQ(application->Subscribe(sink, cookie), Status::Ok);
    std::shared_ptr<Playlist> made;
    ASSERT_EQ(application->CreatePlaylist(u"Lost", made), Status::Ok);
    ASSERT_TRUE(FillUpTo(mountPoint.File("filler"), 0));

    SaveFailure failure;
    EXPECT_FALSE(library.FlushOrRollBack(failure));
    EXPECT_EQ(failure.systemError, ENOSPC);
    EXPECT_EQ(failure.problem, FileOnVolume() + ": No space left on device");
    EXPECT_EQ(library.LastSaveFailure().systemError, ENOSPC);
    EXPECT_EQ(NamedPlaylistOf(*application, u"Lost"), nullptr);
    EXPECT_NE(NamedPlaylistOf(*application, u"Kept"), nullptr);
    ASSERT_EQ(sink->deleted.size(), 2u);
    EXPECT_EQ(sink->deleted[1].size(), 1u);
    EXPECT_EQ(ReadBytes(FileOnVolume()), saved);

    // With room again the library takes changes and saves them.
    std::filesystem::remove(mountPoint.File("filler"));
    ASSERT_EQ(application->CreatePlaylist(u"Again", made), Status::Ok);
    EXPECT_TRUE(library.FlushOrRollBack(failure));
    EXPECT_EQ(library.LastSaveFailure().systemError, 0);
}

TEST_F(LibrarySaveFailureTest, AReadOnlyFolderRefusesTheChangeSavedAtOnceAndUndoesTheDeferredOne) {
    ITunesInstance atOnce(SetupOnVolume({}));
    const std::shared_ptr<Application> first = SavedLibrary(atOnce);
    const std::vector<uint8_t> saved = ReadBytes(FileOnVolume());
    ASSERT_TRUE(volume->MakeReadOnly());

    std::shared_ptr<Playlist> made;
    EXPECT_EQ(first->CreatePlaylist(u"Lost", made), Status::NotSaved);
    EXPECT_EQ(atOnce.LastSaveFailure().systemError, EROFS);
    EXPECT_EQ(NamedPlaylistOf(*first, u"Lost"), nullptr);

    ITunesInstance deferred(SetupOnVolume(kLongDelay));
    std::shared_ptr<Application> second;
    ASSERT_EQ(Application::Create(deferred, second), Status::Ok);
    ASSERT_EQ(second->CreatePlaylist(u"Lost", made), Status::Ok);
    SaveFailure failure;
    EXPECT_FALSE(deferred.FlushOrRollBack(failure));
    EXPECT_EQ(failure.systemError, EROFS);
    EXPECT_EQ(NamedPlaylistOf(*second, u"Lost"), nullptr);
    EXPECT_NE(NamedPlaylistOf(*second, u"Kept"), nullptr);
    EXPECT_EQ(ReadBytes(FileOnVolume()), saved);
}

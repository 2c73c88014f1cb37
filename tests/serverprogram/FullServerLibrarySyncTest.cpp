// A song sync with another computer whose library file lies on a full volume: the songs it cannot keep
// are neither answered as kept nor, on the next run, taken for songs it deleted. The user's own songs
// stay where they are, and the server keeps no file its library does not name.
#include "RemoteSongSyncFixture.h"
#include "ServerLibraryVolume.h"
#include "sync/SyncAction.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <utime.h>

namespace {

class FullServerLibrarySyncTest : public RemoteSongSyncFixture {
protected:
    void PrepareServerHome() override {
        volume = std::make_unique<ServerLibraryVolume>(serverHome.Path());
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    }

    // Every song this side started with is in its library file and in its place with its own bytes.
    void ExpectLocalSongsInPlace() {
        QuitLocalApplication();
        const std::set<std::string> listed = localLibrary.LibraryFiles();
        for (const HelperSong& song : LocalSongs()) {
            const std::string file = localLibrary.FileOf(song);
            EXPECT_EQ(listed.count(file), 1u) << file;
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            EXPECT_EQ(ReadBytes(file), FixtureBytes(song.fixture)) << file;
        }
        EXPECT_FALSE(std::filesystem::exists(localLibrary.RemovedFiles()));
    }

    // Every file below the server's "iTunes" folder, once it has ended: the songs its library names,
    // the library file, its lock and `others`.
    void ExpectServerHoldsOnly(const std::set<std::string>& songs, const std::set<std::string>& others) {
        ASSERT_TRUE(server->Stop()) << server->Output();
        EXPECT_EQ(server->LibraryFiles(), songs);
        std::set<std::string> files = songs;
        files.insert(others.begin(), others.end());
        files.insert({server->Library().LibraryFile(),
                      serverHome.File("Music/iTunes/.iTunes Music Library.xml.lock")});
        EXPECT_EQ(server->FilesBelowITunes(), files) << "no file the library does not name";
    }

    std::set<std::string> ServedFiles() const {
        std::set<std::string> files;
        for (const HelperSong& song : ServedSongs())
            files.insert(server->FileOf(song));
        return files;
    }

    std::unique_ptr<ServerLibraryVolume> volume;
};

// The other computer's disk fills up whole: its songs lie on the volume too.
class FullServerDiskSyncTest : public FullServerLibrarySyncTest {
protected:
    void PrepareServerHome() override {
        volume = std::make_unique<ServerLibraryVolume>(serverHome.Path(), true);
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    }

    // A song the server's library removed once, kept in its "Removed Files" since `unixTime`.
    std::string RemovedThere(const std::string& name, time_t unixTime) const {
        const std::string file = server->Library().RemovedFiles() + "/Old Band/Old Album/" + name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        WriteBytes(file, std::vector<uint8_t>(kRemovedSongBytes, 0x5a));
        const utimbuf times{unixTime, unixTime};
        EXPECT_EQ(utime(file.c_str(), &times), 0) << file;
        return file;
    }

    static constexpr size_t kRemovedSongBytes = 256 * 1024;
};

} // namespace

TEST_F(FullServerLibrarySyncTest, SongsTheServerCannotKeepStayHereAndGoThereOnceItHasRoom) {
    const std::vector<HelperSong>& own = LocalSongs();
    std::unique_ptr<DeviceSyncSet> set = HostSet();
    ASSERT_NE(set->RemoteSide(), nullptr);
    ASSERT_TRUE(volume->Fill());

    // The server's songs arrive here; this side's new songs cannot be kept there, the first time and
    // the next.
    EXPECT_NE(Run(*set), 0) << "the server could not keep two songs";
    EXPECT_TRUE(Logged(" MB more room was needed on ")) << progress.PendingLog().ToUtf8();
    EXPECT_TRUE(Logged(" for 2 songs.")) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(shown, (ActionCounts{{kCopyTo1, 2}, {kCopyTo2, 2}}));
    EXPECT_FALSE(Logged("Sync completed.")) << progress.PendingLog().ToUtf8();
    ExpectLocalSongsInPlace();
    EXPECT_NE(Run(*set), 0);
    EXPECT_EQ(shown, (ActionCounts{{kCopyTo2, 2}})) << "the songs the server lacks are copied again";
    ExpectLocalSongsInPlace();
    ExpectServerHoldsOnly(ServedFiles(), {volume->Filler()});

    // With room again the songs go, and the next run finds both sides alike.
    volume->MakeRoom();
    server->Start();
    ASSERT_TRUE(server->Listening()) << server->Output();
    EXPECT_EQ(Run(*set), 0) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(shown, (ActionCounts{{kCopyTo2, 2}}));
    EXPECT_EQ(Run(*set), 0) << progress.PendingLog().ToUtf8();
    EXPECT_EQ(shown, ActionCounts());
    ExpectLocalSongsInPlace();
    std::set<std::string> serverSongs = ServedFiles();
    serverSongs.insert({ServerFile(own[2].file), ServerFile(own[3].file)});
    ExpectServerHoldsOnly(serverSongs, {});
    EXPECT_EQ(ReadBytes(ServerFile(own[2].file)), FixtureBytes(own[2].fixture));
    EXPECT_EQ(ReadBytes(ServerFile(own[3].file)), FixtureBytes(own[3].fixture));
}

// The songs the other computer removed before make room there for the songs this side sends: the
// oldest give way, and only as many as the songs need.
TEST_F(FullServerDiskSyncTest, SongsRemovedThereGiveWayToTheSongsThatArrive) {
    const std::vector<HelperSong>& own = LocalSongs();
    const std::string oldest = RemovedThere("Oldest.mp3", 1500000000);
    const std::string newer = RemovedThere("Newer.mp3", 1700000000);
    std::unique_ptr<DeviceSyncSet> set = HostSet();
    ASSERT_NE(set->RemoteSide(), nullptr);
    ASSERT_TRUE(volume->Fill());

    EXPECT_EQ(Run(*set), 0) << RunLog();
    EXPECT_EQ(shown, (ActionCounts{{kCopyTo1, 2}, {kCopyTo2, 2}}));
    EXPECT_FALSE(std::filesystem::exists(oldest));
    EXPECT_TRUE(std::filesystem::exists(newer)) << "no more removed songs go than the room needs";
    EXPECT_EQ(Run(*set), 0) << RunLog();
    EXPECT_EQ(shown, ActionCounts());
    ASSERT_TRUE(server->Stop()) << server->Output();
    EXPECT_EQ(ReadBytes(ServerFile(own[2].file)), FixtureBytes(own[2].fixture));
    EXPECT_EQ(ReadBytes(ServerFile(own[3].file)), FixtureBytes(own[3].fixture));
    EXPECT_EQ(server->LibraryFiles().count(ServerFile(own[2].file)), 1u);
}

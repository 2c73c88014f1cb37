// Songs sent to the server program started as a user starts it, where several computers add at once,
// where its library's disk is full, and where it is killed while a song arrives: an add answered
// success is a song of the library, with its own file; a failure leaves no file behind.
#include "HelperProgramFixture.h"
#include "ServerLibraryVolume.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kSentFolderPrefix = "orvantis-sent-";

// A song of the same tags as every other this makes, and a size of its own.
std::vector<uint8_t> SongOfSize(size_t extraBytes) {
    std::vector<uint8_t> song = FixtureBytes("tags/v23_unsync.mp3");
    song.resize(song.size() + extraBytes);
    return song;
}

std::set<std::string> FilesBelow(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            files.insert(entry.path().string());
    }
    return files;
}

std::set<std::string> SentFolders(const std::string& temp) {
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(temp)) {
        if (entry.path().filename().string().starts_with(kSentFolderPrefix))
            folders.insert(entry.path().string());
    }
    return folders;
}

// The path on the server of a remote path.
std::string OnServer(const AString& remote) {
    const std::string path = remote.ToUtf8();
    return path.substr(path.find(':') + 1);
}

class RemoteAddTest : public HelperProgramFixture {};

} // namespace

// Clients adding different songs of the same tags at the same moment each find their own bytes at the
// path the library names for their song.
TEST_F(RemoteAddTest, SongsOfOneNameAddedAtOnceEachKeepAFileOfTheirOwn) {
    constexpr int kClients = 8;
    constexpr int kRounds = 3;
    std::vector<std::vector<uint8_t>> songs;
    std::vector<std::string> placed;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> placedNow(kClients);
        std::vector<int> results(kClients, -1);
        std::atomic<int> waiting = kClients;
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i) {
            songs.push_back(SongOfSize(songs.size() + 1));
            const std::string file = local.File(std::to_string(songs.size()) + ".mp3");
            WriteBytes(file, songs.back());
            clients.emplace_back([&, i, file] {
                CASockets clientLink;
                AProgress clientProgress;
                ADirTunesRemote list(&clientProgress);
                list.SetLink(&clientLink);
                list.SetServerAddress(OwnNetwork::kServerText, nullptr);
                int result = list.Connect();
                for (--waiting; waiting > 0;)
                    std::this_thread::yield();
                AString target;
                uint32_t copied = 0;
                if (result == 0)
                    result = list.AddITunesReadyFile(AString(file), target, AString(), copied);
                if (result == 0)
                    result = list.AddSongFromDisk(target);
                placedNow[i] = OnServer(target);
                results[i] = result;
                list.Disconnect();
            });
        }
        for (std::thread& client : clients)
            client.join();
        for (int i = 0; i < kClients; ++i)
            EXPECT_EQ(results[i], 0) << "round " << round << ", client " << i;
        placed.insert(placed.end(), placedNow.begin(), placedNow.end());
    }
    ASSERT_TRUE(server->Stop());
    EXPECT_EQ(std::set<std::string>(placed.begin(), placed.end()).size(), placed.size())
        << "a path of its own each";
    const std::set<std::string> library = server->LibraryFiles();
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(library.count(placed[i]), 1u) << placed[i];
        EXPECT_TRUE(ReadBytes(placed[i]) == songs[i]) << placed[i] << " holds another song";
    }
    EXPECT_EQ(FilesBelow(server->MusicFolder()), library) << "no file the library does not name";
}

// A server killed while a song it was sent is being filed leaves the song's temporary folder; its next
// start removes it.
TEST_F(RemoteAddTest, AServerKilledWhileASongArrivesRemovesWhatItLeftAtItsNextStart) {
    constexpr int kAttempts = 10;
    const std::string file = local.File("long.mp3");
    WriteBytes(file, SongOfSize(48u << 20));
    std::set<std::string> left;
    for (int attempt = 0; attempt < kAttempts && left.empty(); ++attempt) {
        const auto list = RemoteList();
        ASSERT_EQ(list->Connect(), 0);
        std::thread sending([&] {
            AString target;
            uint32_t copied = 0;
            list->AddITunesReadyFile(AString(file), target, AString(), copied);
        });
        // The folder is made once the whole song has arrived, while it is filed.
        const auto limit = std::chrono::steady_clock::now() + 120s;
        while (SentFolders(server->TempFolder()).empty() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        server->Kill();
        sending.join();
        left = SentFolders(server->TempFolder());
        server->Start();
        // Not killed in time: the song was filed, and is sent again.
        if (left.empty()) {
            ASSERT_TRUE(server->Listening());
        }
    }
    ASSERT_FALSE(left.empty()) << "the kill never came while the song was filed";
    ASSERT_TRUE(server->Listening()) << server->Output();
    EXPECT_TRUE(SentFolders(server->TempFolder()).empty());
}

namespace {

class FullLibraryVolumeTest : public HelperProgramFixture {
protected:
    void PrepareServerHome() override {
        volume = std::make_unique<ServerLibraryVolume>(serverHome.Path());
        if (!volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    }

    std::unique_ptr<ServerLibraryVolume> volume;
};

} // namespace

// The library cannot be saved with the new track: the add is answered with a failure, and the file
// placed for it is gone again.
TEST_F(FullLibraryVolumeTest, AnAddTheLibraryCannotSaveFailsAndLeavesNoFile) {
    const auto list = RemoteList();
    ASSERT_EQ(list->Connect(), 0);
    ASSERT_EQ(list->Open(nullptr, 0, CancelCallback()), 0);
    ASSERT_EQ(list->GetCount(), static_cast<int>(ServedSongs().size()));
    ASSERT_TRUE(volume->Fill());
    const std::string file = local.File("new.mp3");
    WriteBytes(file, SongOfSize(0));
    AString placed;
    uint32_t copied = 0;
    ASSERT_EQ(list->AddITunesReadyFile(AString(file), placed, AString(), copied), 0)
        << "the music folder has room";
    EXPECT_EQ(copied, 1u);
    EXPECT_NE(list->AddSongFromDisk(placed), 0) << "the library file could not take the track";
    EXPECT_FALSE(std::filesystem::exists(OnServer(placed)));
    list->Disconnect();
    volume->MakeRoom();
    ASSERT_TRUE(server->Stop());
    std::set<std::string> served;
    for (const HelperSong& song : ServedSongs())
        served.insert(server->FileOf(song));
    EXPECT_EQ(server->LibraryFiles(), served);
    EXPECT_EQ(FilesBelow(server->MusicFolder()), served) << "no file the library does not name";
}

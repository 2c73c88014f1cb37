// Songs sent to the server program started as a user starts it, where several computers add at once,
// where its library's disk is full, and where it is killed while a song arrives: an add answered
// success is a song of the library, with its own file; a failure leaves no file behind.
#include "HelperProgramFixture.h"
#include "ServerLibraryVolume.h"
#include "platform/files/NativeFiles.h"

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

// Regular files of no bytes below the folder, temporaries of a writer at work left out when asked.
std::set<std::string> EmptyFilesBelow(const std::string& folder, bool withTemporaries) {
    std::set<std::string> empty;
    for (const std::string& file : FilesBelow(folder)) {
        const std::string name = std::filesystem::path(file).filename().string();
        if ((withTemporaries || !nativefiles::IsTemporaryName(name)) && std::filesystem::is_regular_file(file) &&
            std::filesystem::file_size(file) == 0)
            empty.insert(file);
    }
    return empty;
}

// One computer of several adding at once: a link and a session of its own.
struct AddingClient {
    AddingClient() : list(&progress) {
        list.SetLink(&link);
        list.SetServerAddress(OwnNetwork::kServerText, nullptr);
    }

    // Sends the file and adds it: the add's answer, and the path where the server placed the file.
    int Add(const std::string& file, std::string& placed) {
        AString target;
        uint32_t copied = 0;
        int result = list.AddITunesReadyFile(AString(file), target, AString(), copied);
        placed = OnServer(target);
        if (result == 0)
            result = list.AddSongFromDisk(target);
        return result;
    }

    CASockets link;
    AProgress progress;
    ADirTunesRemote list;
};

// What the library holds after the server quit: each add answered success names its own bytes, and
// the music folder holds no file that no track names, and no empty one.
void ExpectOnlyAnsweredSongsKept(const HelperProgram& server, const std::vector<std::string>& kept,
                                 const std::vector<std::vector<uint8_t>>& keptSongs) {
    const std::set<std::string> library = server.LibraryFiles();
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(library.count(kept[i]), 1u) << kept[i] << " was answered success";
        EXPECT_TRUE(std::filesystem::exists(kept[i]) && ReadBytes(kept[i]) == keptSongs[i]) << kept[i];
    }
    EXPECT_EQ(FilesBelow(server.MusicFolder()), library) << "no file the library does not name";
    for (const std::string& file : library)
        EXPECT_TRUE(std::filesystem::exists(file)) << file << " is named by a track and gone";
    EXPECT_TRUE(EmptyFilesBelow(server.MusicFolder(), true).empty());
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

// A server killed at the moment a song's file appears in its music folder leaves no empty file under
// the song's name: sent again, the song takes that name, and the killed copy's temporary goes.
TEST_F(RemoteAddTest, AServerKilledAsASongFileAppearsLeavesNoEmptyFileUnderItsName) {
    constexpr int kAttempts = 10;
    const std::string file = local.File("long.mp3");
    const std::vector<uint8_t> song = SongOfSize(48u << 20);
    WriteBytes(file, song);
    const std::set<std::string> served = FilesBelow(server->MusicFolder());
    bool caught = false;
    for (int attempt = 0; attempt < kAttempts && !caught; ++attempt) {
        AddingClient client;
        ASSERT_EQ(client.list.Connect(), 0);
        std::thread sending([&] {
            std::string ignored;
            client.Add(file, ignored);
        });
        const auto limit = std::chrono::steady_clock::now() + 120s;
        while (FilesBelow(server->MusicFolder()) == served && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        server->Kill();
        sending.join();
        caught = FilesBelow(server->MusicFolder()) != served;
        EXPECT_TRUE(EmptyFilesBelow(server->MusicFolder(), false).empty()) << "a song's name holds no song";
        server->Start();
        ASSERT_TRUE(server->Listening()) << server->Output();
    }
    ASSERT_TRUE(caught) << "the kill never came as the file appeared";
    AddingClient again;
    ASSERT_EQ(again.list.Connect(), 0);
    std::string placed;
    ASSERT_EQ(again.Add(file, placed), 0);
    again.list.Disconnect();
    ASSERT_TRUE(server->Stop());
    ExpectOnlyAnsweredSongsKept(*server, {placed}, {song});
}

// The session's playlist was deleted by another computer: the add into it fails after the library
// made the track, and leaves neither the track nor the file.
TEST_F(RemoteAddTest, AnAddThatFailsAfterItsTrackWasMadeLeavesNeitherTrackNorFile) {
    AddingClient mixing;
    mixing.list.SetPlayListName(AString("Mix"));
    ASSERT_EQ(mixing.list.Connect(), 0);
    ASSERT_EQ(mixing.list.NewRemotePlayList(AString("Mix")), 0);
    ASSERT_EQ(mixing.list.Open(nullptr, 0, CancelCallback()), 0);
    AddingClient other;
    ASSERT_EQ(other.list.Connect(), 0);
    ASSERT_EQ(other.list.DeleteRemotePlayList(AString("Mix")), 0);
    const std::string file = local.File("new.mp3");
    WriteBytes(file, SongOfSize(0));
    std::string placed;
    EXPECT_NE(mixing.Add(file, placed), 0) << "the playlist is gone";
    EXPECT_FALSE(std::filesystem::exists(placed));
    mixing.list.Disconnect();
    other.list.Disconnect();
    ASSERT_TRUE(server->Stop());
    ExpectOnlyAnsweredSongsKept(*server, {}, {});
}

// Computers that send a song and end their session without adding it leave no file behind; the one
// that adds keeps its song.
TEST_F(RemoteAddTest, FilesSentForAddsThatNeverCameGoWithTheirSessions) {
    constexpr int kClients = 4;
    std::vector<std::string> placed(kClients);
    std::vector<int> results(kClients, -1);
    std::vector<std::vector<uint8_t>> songs;
    std::vector<std::string> files;
    for (int i = 0; i < kClients; ++i) {
        songs.push_back(SongOfSize(i + 1));
        files.push_back(local.File(std::to_string(i) + ".mp3"));
        WriteBytes(files.back(), songs.back());
    }
    std::atomic<int> waiting = kClients;
    // All files are placed before any session ends, so each is placed under a name of its own.
    std::atomic<int> placing = kClients;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            AddingClient client;
            results[i] = client.list.Connect();
            for (--waiting; waiting > 0;)
                std::this_thread::yield();
            AString target;
            uint32_t copied = 0;
            if (results[i] == 0)
                results[i] = client.list.AddITunesReadyFile(AString(files[i]), target, AString(), copied);
            placed[i] = OnServer(target);
            for (--placing; placing > 0;)
                std::this_thread::yield();
            // Only the first adds what it sent.
            if (results[i] == 0 && i == 0)
                results[i] = client.list.AddSongFromDisk(target);
            client.list.Disconnect();
        });
    }
    for (std::thread& client : clients)
        client.join();
    for (int i = 0; i < kClients; ++i) {
        ASSERT_EQ(results[i], 0) << "client " << i;
        EXPECT_EQ(std::filesystem::exists(placed[i]), i == 0) << placed[i];
    }
    ASSERT_TRUE(server->Stop());
    ExpectOnlyAnsweredSongsKept(*server, {placed[0]}, {songs[0]});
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

// Computers adding at once while the library's disk is mostly full: the save of one add that fails
// must not take another's unsaved track with it while that one is told success.
TEST_F(FullLibraryVolumeTest, AddsAtOnceOnAFullDiskAreAnsweredSuccessOnlyForSongsKept) {
    constexpr int kClients = 3;
    constexpr int kRounds = 40;
    constexpr int kRoomEvery = 5;
    std::vector<std::unique_ptr<AddingClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<AddingClient>());
        ASSERT_EQ(clients.back()->list.Connect(), 0);
    }
    std::vector<std::string> kept;
    std::vector<std::vector<uint8_t>> keptSongs;
    size_t made = 0;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        volume->MakeRoom();
        if (round % kRoomEvery != 0) {
            ASSERT_TRUE(volume->Fill());
        }
        std::vector<std::vector<uint8_t>> songs;
        std::vector<std::string> files;
        for (int i = 0; i < kClients; ++i) {
            songs.push_back(SongOfSize(++made));
            files.push_back(local.File(std::to_string(made) + ".mp3"));
            WriteBytes(files.back(), songs.back());
        }
        std::vector<std::string> placed(kClients);
        std::vector<int> results(kClients, -1);
        std::atomic<int> waiting = kClients;
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i) {
            threads.emplace_back([&, i] {
                for (--waiting; waiting > 0;)
                    std::this_thread::yield();
                results[i] = clients[i]->Add(files[i], placed[i]);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int i = 0; i < kClients; ++i) {
            if (results[i] == 0) {
                kept.push_back(placed[i]);
                keptSongs.push_back(songs[i]);
            } else {
                ++failed;
            }
        }
    }
    for (const auto& client : clients)
        client->list.Disconnect();
    volume->MakeRoom();
    ASSERT_TRUE(server->Stop());
    EXPECT_GT(kept.size(), 0u) << "the rounds with room keep their songs";
    EXPECT_GT(failed, 0) << "the full rounds fail";
    ExpectOnlyAnsweredSongsKept(*server, kept, keptSongs);
}

// The handlers that serve the local library, reached by the remote library's song list through a link
// that hands each request straight to the server's dispatcher; the library is the stand-in's, built by
// the test.
#include "DispatcherPeer.h"
#include "LoopbackServer.h"
#include "RequestPayload.h"
#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileOps.h"
#include "foundation/RemoteFileCache.h"
#include "library/itunes/TunesLibraryFixture.h"
#include "library/songlists/TestSongFiles.h"
#include "platform/itunes/ITunesInstance.h"
#include "platform/sockets/HostAddresses.h"
#include "remote/ADirTunesRemote.h"
#include "remote/CASockets.h"
#include "remote/LinkCodes.h"
#include "server/requests/ASyncWSocksServer.h"
#include "server/requests/LibraryRequestHandlers.h"
#include "server/requests/ServedLibrary.h"
#include "server/requests/SessionTable.h"
#include "support/AStringPrinting.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kServerAddress = 0x7F000002;
constexpr const char* kServerText = "127.0.0.2";

// Runs a server with the library request handlers registered on it. The song list `list` reaches
// that server through a DispatcherPeer, which calls the server's dispatcher in the same process,
// so no socket is used unless a test starts listening. The base fixture provides the library, the
// temporary folder `dir` and the songs five, bjork and ubung.
class LibraryRequestHandlersTest : public TunesLibraryFixture {
protected:
    // The order matters. TMPDIR is redirected before the server exists, so anything the handlers
    // put in a temporary folder lands under dir/tmp, where TempFolderIsEmpty can see it.
    // connectLimitMs and serverProgress are read here, after a derived constructor has had the
    // chance to change them.
    void SetUp() override {
        TunesLibraryFixture::SetUp();
        // An empty saved value stands for "TMPDIR was not set", and TearDown then unsets it rather
        // than setting it to "".
        m_savedTemp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        std::filesystem::create_directories(dir.File("tmp"));
        setenv("TMPDIR", dir.File("tmp").c_str(), 1);
        AddFiveSongs();
        server = std::make_unique<ASyncWSocksServer>(kServerAddress, nullptr);
        // The library gets the connect limit, which bounds how long a request waits for a busy
        // application. The test at the end of this group shows a request failing after two such
        // waits.
        library = std::make_shared<ServedLibrary>(connectLimitMs);
        // The handlers share the library, the progress object and the session table with the
        // fixture, so tests can count and lease sessions themselves.
        RegisterLibraryRequestHandlers(*server, library, serverProgress, sessions);
        peer = std::make_unique<DispatcherPeer>(*server);
        RemoteFileCache::Instance().Clear();
        RemoteFileCache::Instance().SetPeer(peer.get());
        list.SetLink(peer.get());
        list.SetServerAddress(kServerText, nullptr);
    }
    // The cache and the list are detached from the peer first, because the peer was built on the
    // server that is reset next. After that, nothing can reach the server through them.
    void TearDown() override {
        RemoteFileCache::Instance().SetPeer(nullptr);
        RemoteFileCache::Instance().Clear();
        list.SetLink(nullptr);
        // Resetting the server waits for requests still running, as the last test checks. That
        // happens before the base fixture tears down the library those handlers use.
        server.reset();
        if (m_savedTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_savedTemp.c_str(), 1);
        TunesLibraryFixture::TearDown();
    }

    // Calls the dispatcher directly with a hand-built payload and returns the raw answer. This
    // lets tests send requests the client would never form and check the answer's code and word
    // themselves.
    WireMessage Serve(int code, const std::vector<uint8_t>& payload) { return server->OnRequest(code, payload); }

    // A file of the music folder, where songs the library takes in are filed.
    std::string InMusic(const std::string& name) const {
        // Only the parent folders are created; the caller writes the file, or makes a link at that
        // path.
        const std::string path = MusicFolder() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }

    // Sent files pass through a private folder under dir/tmp; this checks that the handlers left
    // nothing behind there.
    bool TempFolderIsEmpty() const { return std::filesystem::is_empty(dir.File("tmp")); }

    // With this limit, a request to an application that stays busy takes at least 2 × 400 = 800 ms
    // before it fails.
    static constexpr int kConnectLimitMs = 400;
    // Given to RefuseAdds so that the adds that follow are refused; RefuseAdds(0) turns that off
    // again.
    static constexpr int kEveryAdd = 1000;
    // A member rather than the constant so that TwoClientsTest can raise it in its constructor,
    // which runs before SetUp hands the value to ServedLibrary.
    int connectLimitMs = kConnectLimitMs;
    // The server's progress object, which its sessions report to; none when null.
    AProgress* serverProgress = nullptr;
    // Shared with the handlers, so Count and Acquire here see exactly the sessions that requests
    // open, use and end.
    std::shared_ptr<SessionTable> sessions = std::make_shared<SessionTable>();
    std::unique_ptr<ASyncWSocksServer> server;
    std::shared_ptr<ServedLibrary> library;
    std::unique_ptr<DispatcherPeer> peer;
    ADirTunesRemote list;

private:
    // The value of TMPDIR before SetUp changed it; empty when it was not set.
    std::string m_savedTemp;
};

// Reads the 4-byte little-endian word that refusals carry; for example, a payload of {1, 0, 0, 0}
// gives 1. Any other size gives 0xDEADBEEF, so a missing word never passes for 0 or for a busy
// code.
uint32_t Word(const WireMessage& answer) {
    return answer.payload.size() == 4 ? LoadLE32(answer.payload.data()) : 0xDEADBEEF;
}

} // namespace

TEST_F(LibraryRequestHandlersTest, ASessionListsTheLibraryWithKeysRemotePathsAndFileInformation) {
    // Connect opens a session on the server, which is why the table then holds exactly one.
    ASSERT_EQ(list.Connect(), 0);
    EXPECT_EQ(sessions->Count(), 1u);
    // The client joins the found hosts by the name and address it gave.
    if (const auto address = nativesockets::GetLocalIPv4()) {
        ASSERT_EQ(server->FoundHosts().Count(), 1);
        EXPECT_EQ(server->FoundHosts().GetAddress(0), nativesockets::FormatIPv4(*address));
    }
    // Open fetches the playlists and the song list. The song list also carries each file's
    // information, which fills the remote file cache.
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    ASSERT_EQ(list.GetCount(), 5);
    list.Sort(1);
    std::set<std::string> files;
    for (int i = 0; i < list.GetCount(); ++i) {
        const AString entry = *list.GetEntry(i);
        AString path;
        ASSERT_EQ(list.GetFullPath(entry, path, 0), 0);
        ASSERT_TRUE(path.ToUtf8().starts_with("?127.0.0.2:/")) << path.ToUtf8();
        const std::string file = path.ToUtf8().substr(11);
        files.insert(file);
        // The size is answered from the cache filled by the song list, which is why the request
        // count below stays at three.
        EXPECT_EQ(GetFileSize64(path), std::filesystem::file_size(file));
        EXPECT_TRUE(list.GetSongKey(entry).ToUtf8().starts_with("/0/0_0/0/")) << list.GetSongKey(entry).ToUtf8();
    }
    EXPECT_EQ(files, FilesInLibrary());
    EXPECT_EQ(peer->requests, 3) << "start, playlists and the song list; the files' information came along";

    ASSERT_EQ(list.Disconnect(), 0);
    EXPECT_EQ(sessions->Count(), 0u);
    // Disconnect ended the session on the server, so a later Open is answered as if the stream
    // ended.
    EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), kErrorEndOfStream) << "no session any more";
}

TEST_F(LibraryRequestHandlersTest, PlayListsAreListedCreatedAndDeleted) {
    // Creates a user playlist named Mix that holds the song five.
    MakePlayList(u"Mix", {five});
    ASSERT_EQ(list.GetRemotePlayLists(), 0);
    std::vector<AString> names;
    ASSERT_EQ(list.GetPlayListNames(names, 0, 0), 0);
    EXPECT_EQ(names, std::vector<AString>{AString("Mix")});

    // Creating "last sync" answers 0, yet the name is not among those listed below.
    EXPECT_EQ(list.CreateRemotePlayList(AString("last sync")), 0);
    // Mix exists already; a name that differs only in case answers 0 and adds no second playlist.
    EXPECT_EQ(list.CreateRemotePlayList(AString("mix")), 0) << "one of that name is there";
    EXPECT_EQ(list.CreateRemotePlayList(AString("Fresh")), 0);
    ASSERT_EQ(list.GetRemotePlayLists(), 0);
    names.clear();
    ASSERT_EQ(list.GetPlayListNames(names, 0, 0), 0);
    EXPECT_EQ(names, (std::vector<AString>{AString("Mix"), AString("Fresh")}));

    // Deleting a name that matches no user playlist, or the library itself, answers 0 and changes
    // nothing.
    EXPECT_EQ(list.DeleteRemotePlayList(AString("Fresh")), 0);
    EXPECT_EQ(list.DeleteRemotePlayList(AString("Nothing")), 0) << "no such playlist";
    EXPECT_EQ(list.DeleteRemotePlayList(AString("Library")), 0) << "the library is no user playlist";
    ASSERT_EQ(list.GetRemotePlayLists(), 0);
    EXPECT_EQ(list.GetListCount(), 1);
    // Deleting a playlist removes none of the songs it held from the library.
    EXPECT_EQ(FilesInLibrary().size(), 5u);
}

// Only one playlist request and one song-list request run at a time; a second is answered at once.
TEST_F(LibraryRequestHandlersTest, ASecondPlayListOrSongListRequestIsAnsweredBusyAtOnce) {
    ASSERT_EQ(list.StartSession(), 0);
    // A song-list request: the session ID, two zero flag bytes and an empty root text.
    const std::vector<uint8_t> songList = RequestPayload().U32(list.GetSessionID()).Raw({0, 0}).Text("").Get();
    // A second client has a session of its own, so the refusal below comes from the shared turn
    // and not from a session already in use.
    ADirTunesRemote second;
    second.SetLink(peer.get());
    second.SetServerAddress(kServerText, nullptr);
    ASSERT_EQ(second.StartSession(), 0);
    const std::vector<uint8_t> otherSongList = RequestPayload().U32(second.GetSessionID()).Raw({0, 0}).Text("").Get();
    // Each row gives a request code, the payloads for the first and the competing request, and the
    // word the refusal must carry. Playlist requests send an empty payload.
    for (const auto& [code, first, other, busyWord] :
         {std::tuple{linkcodes::kGetRemotePlayLists, std::vector<uint8_t>(), std::vector<uint8_t>(),
                     linkcodes::kPlayListsBusy},
          std::tuple{linkcodes::kInitWPath, songList, otherSongList, linkcodes::kSongListBusy}}) {
        // While the application cannot answer, the first request waits for it, holding its turn.
        itunesapp::ITunesInstance::Running().SetBusy(true);
        // The loop values are copied into the thread's lambda so the thread holds its own code and
        // payload while it waits.
        auto running = std::async(std::launch::async, [&, code = code, first = first] { return Serve(code, first); });
        // Gives the first request time to take the turn before the competing request arrives.
        std::this_thread::sleep_for(100ms);
        const WireMessage refused = Serve(code, other);
        // A refusal has code -1 and a one-word payload naming which turn is taken.
        EXPECT_EQ(refused.code, -1);
        EXPECT_EQ(static_cast<int32_t>(Word(refused)), busyWord);
        itunesapp::ITunesInstance::Running().SetBusy(false);
        // The first request was held only about 100 ms, well under the 400 ms limit, so it
        // succeeds once the application answers.
        EXPECT_EQ(running.get().code, 0) << "the library answered within the limit";
        EXPECT_EQ(Serve(code, other).code, 0) << "the turn is given back";
    }
}

namespace {

// Tells when the server begins to read a song list, which then holds the song-list turn.
class SongListWatch : public AProgress {
public:
    // Fulfils the promise the first time a range titled "Start PopulateFileList..." is pushed. The
    // atomic exchange ensures set_value runs once, since a second call would throw. Every range is
    // still passed on to AProgress.
    void PushRange(double fraction, const AString* text, bool logTime, bool showText) override {
        if (text && *text == AString("Start PopulateFileList...") && !m_told.exchange(true))
            m_reading.set_value();
        AProgress::PushRange(fraction, text, logTime, showText);
    }
    // Blocks until the server has begun reading a song list. get_future can be called only once,
    // so each watch supports one wait.
    void WaitForReading() { m_reading.get_future().wait(); }

private:
    std::promise<void> m_reading;
    std::atomic<bool> m_told = false;
};

// The server listening on loopback, each client with a link of its own.
class TwoClientsTest : public LibraryRequestHandlersTest {
protected:
    // Runs before SetUp, so the handlers are registered with this watch as the server's progress
    // object.
    TwoClientsTest() {
        serverProgress = &watch;
        // The first client's read waits on the application for as long as the test needs.
        connectLimitMs = 120000;
    }

    // Tries up to 50 random ports. A try counts only if listening starts and the bind did not
    // fail; otherwise listening is stopped before the next port is tried.
    bool Listen() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            server->SetBasePort(LoopbackServer::RandomPort());
            if (server->StartListening() && !server->BindFailed())
                return true;
            server->StopListening();
        }
        return false;
    }

    // The socket link is returned through `link` because the client keeps only a pointer to it.
    // The caller must keep both the link and `progress` alive as long as the client.
    std::unique_ptr<ADirTunesRemote> Client(std::unique_ptr<CASockets>& link, AProgress& progress) const {
        link = std::make_unique<CASockets>(LoopbackServer::kClientAddress);
        link->SetBasePort(server->GetBasePort());
        auto client = std::make_unique<ADirTunesRemote>();
        client->SetLink(link.get());
        client->SetServerAddress(kServerText, nullptr);
        client->SetProgress(&progress);
        return client;
    }

    SongListWatch watch;
};

} // namespace

// While one client's song list is read, another's is refused: it is told that the other computer's
// library is busy and to try again, not that a file ended.
TEST_F(TwoClientsTest, ASecondClientIsToldThatTheLibraryIsBusy) {
    ASSERT_TRUE(Listen());
    std::unique_ptr<CASockets> firstLink, secondLink;
    AProgress firstProgress, secondProgress;
    const auto first = Client(firstLink, firstProgress);
    const auto second = Client(secondLink, secondProgress);
    // Both clients connect before the application turns busy, so each already has a session and
    // only the song-list turn is contended.
    ASSERT_EQ(first->Connect(), 0);
    ASSERT_EQ(second->Connect(), 0);
    itunesapp::ITunesInstance::Running().SetBusy(true);
    auto reading = std::async(std::launch::async, [&] { return first->Open(nullptr, 0, CancelCallback()); });
    // Waiting here ensures the first client's read holds the song-list turn before the second asks
    // for its list.
    watch.WaitForReading();
    EXPECT_EQ(second->Open(nullptr, 0, CancelCallback()), kErrorRemoteLibraryBusy);
    itunesapp::ITunesInstance::Running().SetBusy(false);
    ASSERT_EQ(reading.get(), 0);
    // The second client logs the failed request under its name, InitWPath, while Open returns the
    // busy error and not an end of stream.
    EXPECT_NE(secondProgress.PendingLog().Find("Communication Error: InitWPath"), -1);
    AString text("Error building directory: ");
    GetErrorText(text, kErrorRemoteLibraryBusy);
    EXPECT_NE(text.ToUtf8().find("library is busy"), std::string::npos) << text.ToUtf8();
    EXPECT_NE(text.ToUtf8().find("try again"), std::string::npos) << text.ToUtf8();

    // The first read has ended and returned the turn, so the same request now succeeds and yields
    // the same number of songs.
    EXPECT_EQ(second->Open(nullptr, 0, CancelCallback()), 0) << "tried again, it is served";
    EXPECT_EQ(second->GetCount(), first->GetCount());
    // Both clients disconnect before listening stops, so their sessions are ended by request.
    first->Disconnect();
    second->Disconnect();
    server->StopListening();
}


// A request on a session that another request of its client still uses is told that the session is
// busy, not that it is unknown: the client's session lives on.
TEST_F(LibraryRequestHandlersTest, ARequestOnASessionInUseIsAnsweredBusy) {
    ASSERT_EQ(list.StartSession(), 0);
    const uint32_t id = list.GetSessionID();
    // Each row is a session request naming the listed session, so each must meet the lease held
    // below. The delete requests name five, whose survival is checked afterwards.
    const struct {
        int code;
        std::vector<uint8_t> payload;
    } requests[] = {
        {linkcodes::kInitWPath, RequestPayload().U32(id).Raw({0, 0}).Text("").Get()},
        {linkcodes::kAddITunesReadyFile, RequestPayload().U32(id).Text("x.mp3").Text("").U32(0).Get()},
        {linkcodes::kAddSongFromDisk, RequestPayload().U32(id).Text(five).Get()},
        {linkcodes::kDeleteRemoteFile, RequestPayload().U32(id).Text(five).Get()},
        {linkcodes::kRemoteDeleteFile, RequestPayload().U32(id).Raw({0, 0}).Text("x").Get()},
        {linkcodes::kUpdateRemoteSongInfo, RequestPayload().U32(id).Text("x").Text("/").Raw({0, 0, 0, 0, 0}).Get()},
    };
    {
        // Holding the lease makes the session look in use by another request of the same client
        // until the end of this block.
        const SessionTable::Lease inUse = sessions->Acquire(id);
        ASSERT_TRUE(inUse);
        for (const auto& request : requests) {
            const WireMessage answer = Serve(request.code, request.payload);
            EXPECT_EQ(answer.code, -1) << request.code;
            EXPECT_EQ(static_cast<int32_t>(Word(answer)), linkcodes::kSongListBusy) << request.code;
        }
        const WireMessage unknown = Serve(linkcodes::kInitWPath, RequestPayload().U32(id + 1).Raw({0, 0}).Text("").Get());
        // A session ID nobody holds gets a zero word, which keeps "unknown session" distinct from
        // "busy".
        EXPECT_EQ(Word(unknown), 0u) << "an unknown session is still refused as such";
    }
    // The delete request on five was refused while the session was busy, so the file is untouched.
    EXPECT_TRUE(std::filesystem::exists(five));
    EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), 0) << "the session lived on";
}

TEST_F(LibraryRequestHandlersTest, ALibraryThatNeverAnswersFailsTheRequestAfterTheLimit) {
    // The application stays busy for the whole first call, so every wait runs to its limit.
    itunesapp::ITunesInstance::Running().SetBusy(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(list.GetRemotePlayLists(), kErrorITunesBusy);
    const auto took = std::chrono::steady_clock::now() - start;
    // Two waits of 400 ms give at least 800 ms; the 5 s bound shows that the wait ends instead of
    // hanging.
    EXPECT_GE(took, std::chrono::milliseconds(2 * kConnectLimitMs)) << "tried, and tried once more";
    EXPECT_LT(took, 5s);
    itunesapp::ITunesInstance::Running().SetBusy(false);
    EXPECT_EQ(list.GetRemotePlayLists(), 0);
}

TEST_F(LibraryRequestHandlersTest, ASentFileIsPlacedInTheMusicFolderAndAddedFromThere) {
    ASSERT_EQ(list.Connect(), 0);
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    const std::string local = dir.File("local/new.mp3");
    WriteSongFile(local, MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo", "3")));
    // The modification time is set so the placed copy can be checked for keeping it.
    SetFileModTime(AString(local), 3600000000ull, false);
    AString placed;
    uint32_t copied = 0;
    // Sends the file's bytes; `copied` reports one file copied, and `placed` receives its remote
    // path on the server.
    ASSERT_EQ(list.AddITunesReadyFile(AString(local), placed, AString(), copied), 0);
    EXPECT_EQ(copied, 1u);
    // The file is filed under the artist and album folders, named by the track number padded to
    // two digits and the title: "3" becomes "03 Waterloo".
    const std::string file = MusicFolder() + "/Abba/Gold/03 Waterloo.mp3";
    EXPECT_EQ(placed, AString("?127.0.0.2:" + file));
    EXPECT_EQ(ReadBytes(file), ReadBytes(local));
    EXPECT_EQ(GetFileModTime(AString(file)), 3600000000ull);
    EXPECT_TRUE(TempFolderIsEmpty()) << "the sent file's private folder is gone";
    // Sending only places the file in the music folder; the library takes it in only on
    // AddSongFromDisk.
    EXPECT_EQ(FilesInLibrary().count(file), 0u) << "placed, not added yet";

    // The song key of the song it was copied from gives the new song its play data.
    const AString key("/7/0_0/80/*/*");
    ASSERT_EQ(list.AddSongFromDisk(placed, &key), 0);
    EXPECT_EQ(FilesInLibrary().count(file), 1u);
    const ITunesTrackValues track = TrackIn(*OtherProgram(), file);
    EXPECT_EQ(track.rating, 80);
    EXPECT_EQ(track.playedCount, 7);
    // The new track's file is the library's now: the file requests may reach it.
    EXPECT_EQ(GetFileSize64(placed), std::filesystem::file_size(file));
}

// An add the library does not take leaves no file that the session's send placed; a file of the music
// folder that the send did not place stays whatever the add gives.
TEST_F(LibraryRequestHandlersTest, AFailedAddRemovesOnlyTheFileItsSessionPlaced) {
    ASSERT_EQ(list.Connect(), 0);
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    const std::string local = dir.File("local/new.mp3");
    WriteSongFile(local, MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo", "3")));
    // Written straight into the music folder and never sent, so no session placed it.
    const std::string stray = InMusic("Stray/stray.mp3");
    WriteSongFile(stray, MakeMp3(SongTags("Pop", "Abba", "Gold", "SOS", "4")));
    AString placed;
    uint32_t copied = 0;
    ASSERT_EQ(list.AddITunesReadyFile(AString(local), placed, AString(), copied), 0);
    itunesapp::ITunesInstance::Running().RefuseAdds(kEveryAdd);
    // The add of a file this session did not place fails without the file being removed.
    EXPECT_EQ(list.AddSongFromDisk(AString("?127.0.0.2:" + stray)), kErrorITunesRefused);
    EXPECT_TRUE(std::filesystem::exists(stray));
    // The add of the file this session's send placed fails, and that file is removed.
    EXPECT_EQ(list.AddSongFromDisk(placed), kErrorITunesRefused);
    itunesapp::ITunesInstance::Running().RefuseAdds(0);
    // Refusing adds is switched off before these checks, so they see the files the failed adds
    // left.
    EXPECT_FALSE(std::filesystem::exists(MusicFolder() + "/Abba/Gold/03 Waterloo.mp3"));
    EXPECT_EQ(FilesInLibrary().count(stray), 0u);
}

TEST_F(LibraryRequestHandlersTest, DeletingASongOfTheListMovesItsFileToRemovedFiles) {
    ASSERT_EQ(list.Connect(), 0);
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    // Finds five's entry by its remote path; index stays -1 if no entry matches.
    int index = -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        AString path;
        list.GetFullPath(*list.GetEntry(i), path, 0);
        if (path == AString("?127.0.0.2:" + five))
            index = i;
    }
    ASSERT_GE(index, 0);
    // Removing an entry deletes the song from the library and moves its file, keeping its artist
    // and album folders, into Removed Files.
    ASSERT_EQ(list.RemoveEntry(index, 1, 0), 0);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(std::filesystem::exists(five));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Music/iTunes/Removed Files/Some Artist/An Album/five.mp3")));
    EXPECT_EQ(FilesInLibrary().count(five), 0u);

    // A file of the library deleted by its path goes the same way; the library keeps its track.
    ASSERT_EQ(list.DeleteRemoteFile(AString("?127.0.0.2:" + bjork), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(bjork));
    EXPECT_EQ(FilesInLibrary().count(bjork), 1u);
}

TEST_F(LibraryRequestHandlersTest, PlayDataIsWrittenOntoTheSongOfAnEntry) {
    ASSERT_EQ(list.Connect(), 0);
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    AString entry;
    for (int i = 0; i < list.GetCount(); ++i) {
        AString path;
        list.GetFullPath(*list.GetEntry(i), path, 0);
        if (path == AString("?127.0.0.2:" + ubung))
            entry = *list.GetEntry(i);
    }
    // Only the marked fields are taken from the key, here the played count and the rating.
    ITunesPlayDataFields fields;
    fields.rating = true;
    fields.playedCount = true;
    ASSERT_EQ(list.UpdateSongInfo(entry, AString("/7/0_0/80/*/*"), fields), 0);
    const ITunesTrackValues track = TrackIn(*OtherProgram(), ubung);
    EXPECT_EQ(track.rating, 80);
    EXPECT_EQ(track.playedCount, 7);
}

// Requests that name files the library does not own, or that are not what they claim, are refused,
// and nothing on disk or in the library changes.
TEST_F(LibraryRequestHandlersTest, HostileRequestsAreRefusedAndNothingChanges) {
    ASSERT_EQ(list.Connect(), 0);
    const uint32_t id = list.GetSessionID();
    const std::string secret = dir.File("secret.mp3");
    WriteSongFile(secret, MakeMp3(SongTags("Pop", "Secret", "Private", "Diary")));
    // Lies inside the music folder but is no track of the library; it is the file sent with
    // another session's ID below.
    const std::string music = InMusic("Abba/Gold/ok.mp3");
    WriteSongFile(music, MakeMp3(SongTags("Pop", "Abba", "Gold", "Ok")));
    // A folder link inside the music folder that points back to dir/songs. A path through it names
    // a file outside the music folder under a name that seems to lie within it.
    std::filesystem::create_directory_symlink(dir.File("songs"), InMusic("escape"));
    const std::string escaped = MusicFolder() + "/escape/Jazz/bjork.mp3";
    // Begins with the music folder's path but climbs out of it with "..".
    const std::string climbing = MusicFolder() + "/../../../secret.mp3";
    const std::vector<uint8_t> song = MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo"));
    // Snapshots of the library's files and its text, compared after every hostile request has been
    // served.
    const auto libraryBefore = FilesInLibrary();
    const auto libraryText = LibraryText();

    const struct {
        int code;
        std::vector<uint8_t> payload;
        int answer;
        const char* why;
    } cases[] = {
        {linkcodes::kAddSongFromDisk, RequestPayload().U32(id).Text(secret).Get(), kErrorInvalidPath,
         "a file outside the music folder is never added"},
        {linkcodes::kAddSongFromDisk, RequestPayload().U32(id).Text(escaped).Get(), kErrorInvalidPath,
         "nor one reached through a link out of it"},
        {linkcodes::kAddSongFromDisk, RequestPayload().U32(id).Text(climbing).Get(), kErrorInvalidPath,
         "nor one named with '..'"},
        {linkcodes::kAddSongFromDisk, RequestPayload().U32(id + 1).Text(music).Get(), -1, "another session"},
        {linkcodes::kDeleteRemoteFile, RequestPayload().U32(id).Text(secret).Get(), kErrorInvalidPath,
         "a file that is no track and not in the music folder"},
        {linkcodes::kDeleteRemoteFile, RequestPayload().U32(id).Text(escaped).Get(), kErrorInvalidPath,
         "through a link"},
        {linkcodes::kAddITunesReadyFile,
         RequestPayload().U32(id).Text("../../x.mp3").Text("").U32(1).U64(0).U32(song.size()).Raw(song).Get(),
         kErrorInvalidPath, "a sent file's name with folders"},
        {linkcodes::kAddITunesReadyFile,
         RequestPayload().U32(id).Text("..").Text("").U32(1).U64(0).U32(song.size()).Raw(song).Get(),
         kErrorInvalidPath, "a sent file named .."},
        {linkcodes::kAddITunesReadyFile, RequestPayload().U32(id).Text(secret).Text("").U32(0).Get(),
         kErrorInvalidPath, "a file of the user named without data"},
        {linkcodes::kAddITunesReadyFile,
         RequestPayload().U32(id).Text("x.mp3").Text("").U32(1).U64(0).U32(song.size() + 1).Raw(song).Get(), -1,
         "fewer bytes than said"},
        {linkcodes::kRemoteDeleteFile, RequestPayload().U32(id).Raw({0, 0}).Text(secret).Get(), -1,
         "a path that names no song of the list"},
        {linkcodes::kCopyWithProgressRemote, SendFilePayload(secret, song, 0, song.size()), kErrorInvalidPath,
         "a file of the user overwritten"},
        {linkcodes::kGetRemoteFileInfo, RequestPayload().Text(secret).Get(), kErrorInvalidPath,
         "a file of the user asked about"},
        {linkcodes::kMoveRemoteFileLocal, RequestPayload().Text(secret).U32(0).Get(), kErrorInvalidPath,
         "a file of the user fetched"},
        {linkcodes::kReadRemoteTags, RequestPayload().Text(escaped).Get(), kErrorInvalidPath,
         "a track's file reached by another name"},
        {linkcodes::kStartSession, RequestPayload().U32(1).U32(7).Text("").Get(), -1, "cut short"},
        {linkcodes::kInitWPath, RequestPayload().U32(id).Get(), -1, "without its flags and root"},
        {linkcodes::kUpdateRemoteSongInfo, RequestPayload().U32(id).Text("x").Text("/").Raw({1, 1}).Get(), -1,
         "without all its flags"},
    };
    // Each request is sent straight to the dispatcher, so the client's own checks cannot stop it
    // first.
    for (const auto& hostile : cases) {
        const WireMessage answer = Serve(hostile.code, hostile.payload);
        EXPECT_EQ(answer.code, hostile.answer) << hostile.why;
        EXPECT_EQ(Word(answer), 0u) << hostile.why;
    }
    EXPECT_EQ(FilesInLibrary(), libraryBefore);
    EXPECT_EQ(LibraryText(), libraryText);
    EXPECT_TRUE(std::filesystem::exists(secret));
    EXPECT_TRUE(std::filesystem::exists(bjork));
    // The sent name "../../x.mp3" wrote nothing at the place it climbs to, and the untagged send
    // placed nothing in the music folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.mp3")));
    EXPECT_FALSE(std::filesystem::exists(MusicFolder() + "/Abba/Gold/Waterloo.mp3"));
    EXPECT_TRUE(TempFolderIsEmpty());
    // Only the session opened by Connect exists; the start request that was cut short added none.
    EXPECT_EQ(sessions->Count(), 1u) << "a malformed start makes no session";

    // A track of the library outside the music folder is the library's to give.
    EXPECT_EQ(Serve(linkcodes::kGetRemoteFileInfo, RequestPayload().Text(bjork).Get()).code, 0);
}

// At exit the server stops listening and waits for every connection's request to end before the
// handlers, their sessions and the library go.
TEST_F(LibraryRequestHandlersTest, StoppingTheServerWaitsForTheRequestsItServes) {
    ASSERT_EQ(list.StartSession(), 0);
    const uint32_t id = list.GetSessionID();
    // Unlike the other tests in this group, this one also listens on a real port so that a socket
    // client holds a connection.
    server->SetBasePort(LoopbackServer::RandomPort());
    ASSERT_TRUE(server->StartListening());
    ASSERT_FALSE(server->BindFailed());
    // The song list waits for a library that does not answer, holding its session.
    itunesapp::ITunesInstance::Running().SetBusy(true);
    // A real socket client, whose request keeps a connection open while the server is reset.
    CASockets client(LoopbackServer::kClientAddress);
    client.SetBasePort(server->GetBasePort());
    auto request = std::async(std::launch::async, [&] {
        std::vector<uint8_t> answer;
        if (client.Connect(kServerText, 0) != 0)
            return -12345;
        const int result = client.Exchange(linkcodes::kInitWPath, RequestPayload().U32(id).Raw({0, 0}).Text("").Get(),
                                           answer, false, nullptr, 0, 30);
        client.Disconnect();
        return result;
    });
    // Acquire fails while another request holds the session. Each successful lease is released at
    // once, and the loop ends once the song-list request holds the session.
    while (sessions->Acquire(id))
        std::this_thread::sleep_for(5ms);
    const auto start = std::chrono::steady_clock::now();
    // The reset returns only after the running request ends, and that request waits on the busy
    // application up to the connect limit.
    server.reset();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "the running request was waited for";
    // The server was gone before the answer could be sent, so the client's exchange fails.
    EXPECT_NE(request.get(), 0) << "its answer went nowhere";
    itunesapp::ITunesInstance::Running().SetBusy(false);
    // The request released its lease on the session before the handlers went, so the session can
    // be leased again.
    EXPECT_TRUE(sessions->Acquire(id)) << "its session was given back before the handlers went";
}

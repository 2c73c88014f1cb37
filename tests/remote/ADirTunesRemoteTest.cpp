// The remote library's song list against a link whose answers the test writes: what it sends, what it
// takes from the answers, and the answers it refuses.
#include "remote/ADirTunesRemote.h"

#include "foundation/AFile.h"
#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "foundation/RemoteFileCache.h"
#include "remote/LinkCodes.h"
#include "remote/RemoteSongList.h"
#include "support/AStringPrinting.h"
#include "support/FakeRemotePeer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The session id the fake server hands out; SessionAnswer stores it, and payloads and GetSessionID
// are compared with it.
constexpr uint32_t kSession = 0x5EC1D;

std::vector<uint8_t> StreamBytes(const AMemFile& stream) {
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// Eight bytes in two little-endian words: the session id, then 77. HostileShortAnswers shows that
// five bytes are refused.
std::vector<uint8_t> SessionAnswer() {
    std::vector<uint8_t> answer(8);
    StoreLE32(answer.data(), kSession);
    StoreLE32(answer.data() + 4, 77);
    return answer;
}

// The InitWPath answer for these songs, in the form RemoteSongList::Write produces.
std::vector<uint8_t> SongsAnswer(const std::vector<RemoteSong>& songs) {
    AMemFile stream;
    RemoteSongList::Write(stream, songs);
    return StreamBytes(stream);
}

RemoteSong Song(int index, const std::string& name, const std::string& host = "box") {
    const std::string entry = "\\Rock\\Artist\\" + name + "?" + std::to_string(100 + index) + ":" +
                              std::to_string(index);
    return RemoteSong{AString(entry), AString("/" + std::to_string(index) + "/0_0/0/*/*"),
                      AString("?" + host + ":/music/" + name + ".mp3"),
                      FileInfo{1, 0, 1, 0, 1000u + index, 3600000000ull + index}};
}

// The fields of a request payload, read in order.
class Fields {
public:
    // Reads the payload from its start. Each read records a failed expectation when the bytes run
    // out, so a payload shorter than the test expects fails.
    explicit Fields(const std::vector<uint8_t>& payload)
        : m_stream(payload.data(), static_cast<uint32_t>(payload.size())) {}
    uint32_t U32() {
        uint32_t value = 0;
        EXPECT_EQ(recordio::ReadU32(m_stream, value), 0);
        return value;
    }
    uint8_t U8() {
        uint8_t value = 0;
        EXPECT_EQ(m_stream.Read(&value, 1), 0);
        return value;
    }
    std::string Text() {
        AString text;
        EXPECT_EQ(text.Load(m_stream), 0);
        return text.ToUtf8();
    }
    // True once every byte has been read, proving nothing follows the expected fields.
    bool AtEnd() const { return m_stream.GetPosition() == m_stream.GetSize(); }

private:
    AMemFile m_stream;
};

class ADirTunesRemoteTest : public testing::Test {
protected:
    // The remote file cache is one for the whole process, so it is cleared here and in the
    // destructor to keep one test's file info out of another. The handler answers each call from
    // answers by its code; a code with no answer returns -4242, which the tests then see come back
    // unchanged.
    ADirTunesRemoteTest() {
        RemoteFileCache::Instance().Clear();
        list.SetLink(&link);
        list.SetServerAddress("box", nullptr);
        link.handler = [this](const FakeRemotePeer::Call& call, std::vector<uint8_t>& answer) {
            const auto found = answers.find(call.code);
            if (found == answers.end())
                return -4242;
            answer = found->second;
            return 0;
        };
    }
    ~ADirTunesRemoteTest() override { RemoteFileCache::Instance().Clear(); }

    // Sets the InitWPath answer first, since Open sends that request to read the song list.
    int Open(const std::vector<RemoteSong>& songs) {
        answers[linkcodes::kInitWPath] = SongsAnswer(songs);
        return list.Open(nullptr, 0, CancelCallback());
    }

    // The codes of every call the link has seen, in the order they were sent.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& call : link.calls)
            codes.push_back(call.code);
        return codes;
    }

    // link and answers are declared before list, so list is built after them and destroyed first.
    FakeRemotePeer link;
    std::map<int, std::vector<uint8_t>> answers;
    ADirTunesRemote list;
};

} // namespace

// The playlists answer names Library, A and B; the list keeps only A and B, so its count is 2.
TEST_F(ADirTunesRemoteTest, TheCacheHoldsTheServersPlayListsButNotItsLibraryPlayList) {
    answers[linkcodes::kStartSession] = SessionAnswer();
    answers[linkcodes::kGetRemotePlayLists] = RemotePlayLists::Write({{AString("Library"), RemotePlayList::kUser},
                                                                      {AString("A"), RemotePlayList::kUser},
                                                                      {AString("B"), RemotePlayList::kOther}});
    ASSERT_EQ(list.Connect(), 0);
    EXPECT_EQ(list.GetSessionID(), kSession);
    EXPECT_EQ(list.GetListCount(), 2);
    AString name;
    // GetListEntry returns 0 for the user playlist A and 1 for B, of the other kind. Past the end
    // it also returns 1 and empties the name.
    EXPECT_EQ(list.GetListEntry(0, name), 0u);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(list.GetListEntry(1, name), 1u);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(list.GetListEntry(2, name), 1u);
    EXPECT_EQ(name, "");
    std::vector<AString> names;
    ASSERT_EQ(list.GetPlayListNames(names, 0, 1), 0);
    EXPECT_EQ(names, std::vector<AString>{AString("A")});
    list.SetPlayListName(AString("b"));
    EXPECT_EQ(list.IsPlayListReadOnly(), 1);
    // The playlist request carries no payload of its own: the empty word.
    EXPECT_EQ(link.calls.back().code, linkcodes::kGetRemotePlayLists);
    EXPECT_TRUE(link.calls.back().payload.empty());

    // Disconnecting ends the session, once.
    answers[linkcodes::kEndSession] = {0, 0, 0, 0};
    // Ending the session sends its id. A second EndSession has no session to end, so it returns
    // kErrorEndOfStream and sends nothing, leaving the calls at StartSession, GetRemotePlayLists
    // and EndSession.
    EXPECT_EQ(list.Disconnect(), 0);
    ASSERT_EQ(link.calls.back().code, linkcodes::kEndSession);
    Fields end(link.calls.back().payload);
    EXPECT_EQ(end.U32(), kSession);
    EXPECT_EQ(list.EndSession(), kErrorEndOfStream);
    EXPECT_EQ(link.calls.back().code, linkcodes::kEndSession);
    EXPECT_EQ(link.calls.size(), 3u) << "nothing is sent without a session";
}

TEST_F(ADirTunesRemoteTest, AListOfTheMainListsServerTakesItsPlayLists) {
    answers[linkcodes::kStartSession] = SessionAnswer();
    answers[linkcodes::kGetRemotePlayLists] =
        RemotePlayLists::Write({{AString("Library"), RemotePlayList::kUser}, {AString("A"), RemotePlayList::kUser}});
    // SetMainList is static, so it is undone before the test ends.
    ADirTunesRemote::SetMainList(&list);
    ASSERT_EQ(list.Connect(), 0);
    ADirTunesRemote sameServer;
    sameServer.SetLink(&link);
    sameServer.SetServerAddress("box", nullptr);
    ADirTunesRemote otherServer;
    otherServer.SetLink(&link);
    otherServer.SetServerAddress("other", nullptr);
    link.calls.clear();
    // A list on the main list's server, box, takes its playlists without asking; only the one on
    // other sends GetRemotePlayLists. Both end with one list, A, and the library playlist is
    // dropped.
    ASSERT_EQ(sameServer.Connect(), 0);
    ASSERT_EQ(otherServer.Connect(), 0);
    ADirTunesRemote::SetMainList(nullptr);
    EXPECT_EQ(Codes(), (std::vector<int>{linkcodes::kStartSession, linkcodes::kStartSession,
                                          linkcodes::kGetRemotePlayLists}));
    EXPECT_EQ(sameServer.GetListCount(), 1);
    EXPECT_EQ(otherServer.GetListCount(), 1);
    answers[linkcodes::kEndSession] = {0, 0, 0, 0};
}

TEST_F(ADirTunesRemoteTest, AServerThatCannotBeReachedLeavesTheLibraryPlayListAlone) {
    link.connectResult = linkcodes::kErrorConnectFailed;
    // With the connection failing, its error comes back as is. The list then holds just the
    // library playlist, unlike a connected server whose library playlist is left out.
    EXPECT_EQ(list.GetRemotePlayLists(), linkcodes::kErrorConnectFailed);
    EXPECT_EQ(list.GetListCount(), 1);
    AString name;
    EXPECT_EQ(list.GetListEntry(0, name), 0u);
    EXPECT_EQ(name, "Library");
}

TEST_F(ADirTunesRemoteTest, StartSessionSendsTheSettingsRecordAndIsTriedOnceMore) {
    AProgress progress;
    list.SetProgress(&progress);
    list.SetPlayListName(AString("Mix"));
    // No answer is set for StartSession, so the handler's -4242 comes back after two tries. Each
    // try has its own connect and disconnect, yet only one error line is logged.
    EXPECT_EQ(list.Connect(), -4242);
    ASSERT_EQ(Codes(), (std::vector<int>{linkcodes::kStartSession, linkcodes::kStartSession}));
    EXPECT_EQ(link.connects, 2);
    EXPECT_EQ(link.disconnects, 2);
    EXPECT_EQ(progress.PendingLog(), AString("Communication Error: Start Session\r\n"));
    // The payload is a first word of 1 followed by the list's saved record, whose own first word
    // is kRecordWord.
    Fields fields(link.calls[0].payload);
    EXPECT_EQ(fields.U32(), 1u) << "answers may be packed";
    EXPECT_EQ(fields.U32(), ADirTunesRemote::kRecordWord);

    // The record after the first word is the list's own saved form.
    AMemFile saved;
    // Compares the payload past its first four bytes with what Save writes, then loads that record
    // into a new list to show that it carries the playlist name.
    ASSERT_EQ(list.Save(saved, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(link.calls[0].payload.begin() + 4, link.calls[0].payload.end()),
              StreamBytes(saved));
    ADirTunesRemote loaded;
    AMemFile reader(saved.GetBuffer(), saved.GetSize());
    ASSERT_EQ(loaded.Load(reader, 0), 0);
    AString playList;
    loaded.GetPlayListName(playList);
    EXPECT_EQ(playList, "Mix");
}

TEST_F(ADirTunesRemoteTest, EntriesNameTheirRemotePathAndKeyByTheirIndex) {
    std::vector<RemoteSong> songs;
    for (int i = 0; i < 9; ++i)
        songs.push_back(Song(i, "Song" + std::to_string(i)));
    // Nine songs answer the InitWPath request; Sort runs before entries are looked up.
    ASSERT_EQ(Open(songs), 0);
    ASSERT_EQ(list.GetCount(), 9);
    list.Sort(0);
    AString path;
    // An entry leads to its remote path and its key. The same entry with index 9, or with no
    // index, is not found and gives kErrorEndOfStream, so the index after the colon must match.
    ASSERT_EQ(list.GetFullPath(AString("\\Rock\\Artist\\Song7?107:7"), path, 0), 0);
    EXPECT_EQ(path, "?box:/music/Song7.mp3");
    EXPECT_EQ(list.GetSongKey(AString("\\Rock\\Artist\\Song7?107:7")), "/7/0_0/0/*/*");
    EXPECT_EQ(list.GetFullPath(AString("\\Rock\\Artist\\Song7?107:9"), path, 0), kErrorEndOfStream);
    EXPECT_EQ(list.GetFullPath(AString("\\Rock\\Artist\\Song7?107"), path, 0), kErrorEndOfStream);
    // What the server said of the files is known without asking again.
    EXPECT_EQ(GetFileSize64(AString("?box:/music/Song7.mp3")), 1007u);
    EXPECT_EQ(list.GetFileDate(AString("\\Rock\\Artist\\Song3?103:3")), 3600000003ull);
    FileInfo listed;
    ASSERT_TRUE(list.GetListedFileInfo(AString("*RemoteiTunes*/\\Rock\\Artist\\Song3?103:3"), listed));
    EXPECT_EQ(listed.size, 1003u);
    EXPECT_EQ(Codes(), std::vector<int>{linkcodes::kInitWPath});

    // The request: the session id, the flag twice, an empty root.
    Fields fields(link.calls[0].payload);
    // No session was started, so the id sent is 0.
    EXPECT_EQ(fields.U32(), 0u);
    EXPECT_EQ(fields.U8(), 0u);
    EXPECT_EQ(fields.U8(), 0u);
    EXPECT_EQ(fields.Text(), "");
    EXPECT_TRUE(fields.AtEnd());
}

// A server started again since the session began refuses it: the song list is read in a new session,
// and only a list that had a session starts one.
TEST_F(ADirTunesRemoteTest, ASongListRefusedForItsSessionIsReadInANewOne) {
    // Each StartSession hands out the next id, starting from kSession. InitWPath is answered only
    // for kSession + 1, so requests in the first session are refused.
    uint32_t nextSession = kSession;
    const std::vector<uint8_t> songs = SongsAnswer({Song(0, "a")});
    link.handler = [&](const FakeRemotePeer::Call& call, std::vector<uint8_t>& answer) {
        if (call.code == linkcodes::kStartSession) {
            answer.assign(8, 0);
            StoreLE32(answer.data(), nextSession++);
            return 0;
        }
        if (call.code == linkcodes::kInitWPath && Fields(call.payload).U32() == kSession + 1) {
            answer = songs;
            return 0;
        }
        return call.code == linkcodes::kEndSession ? 0 : kErrorEndOfStream;
    };
    // With no session there is none to start again, so Open fails.
    EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), kErrorEndOfStream) << "no session to start again";
    ASSERT_EQ(list.StartSession(), 0);
    link.calls.clear();
    // Traced: InitWPath with kSession is refused, tried once more and refused again. That session
    // is then ended, a new one gets kSession + 1, and InitWPath in it returns the one song.
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetSessionID(), kSession + 1);
    EXPECT_EQ(Codes(), (std::vector<int>{linkcodes::kInitWPath, linkcodes::kInitWPath, linkcodes::kEndSession,
                                         linkcodes::kStartSession, linkcodes::kInitWPath}));
    EXPECT_EQ(Fields(link.calls[2].payload).U32(), kSession) << "the refused session is ended";
}

// A snapshot of the server's side takes back a song of an older one, read or loaded from its record,
// under its own next index: the entry names the song's remote path there.
TEST_F(ADirTunesRemoteTest, ASongOfAnotherListOfTheServerIsTakenInUnderTheNextIndex) {
    // renewed opens with the same answer, so it holds a and b under indexes 0 and 1; loaded is
    // list rebuilt from its saved record.
    ASSERT_EQ(Open({Song(0, "a"), Song(1, "b")}), 0);
    ADirTunesRemote renewed;
    renewed.SetLink(&link);
    renewed.SetServerAddress("box", nullptr);
    ASSERT_EQ(renewed.Open(nullptr, 0, CancelCallback()), 0);
    AMemFile record;
    ASSERT_EQ(list.Save(record, 0), 0);
    ADirTunesRemote loaded;
    AMemFile reader(record.GetBuffer(), record.GetSize());
    ASSERT_EQ(loaded.Load(reader, 0), 0);
    list.Sort(0);
    loaded.Sort(0);

    // After Sort, entry 0 of list is b and entry 1 of loaded is a. Each is taken in under
    // renewed's next index, 2 and then 3, keeping its ?10x part, so b becomes
    // \Rock\Artist\b?101:2.
    ASSERT_EQ(renewed.TakeEntry(list, 0), 0) << "b, read";
    ASSERT_EQ(renewed.TakeEntry(loaded, 1), 0) << "a, loaded";
    ASSERT_EQ(renewed.GetCount(), 4);
    EXPECT_EQ(*renewed.GetEntry(2), "\\Rock\\Artist\\b?101:2");
    EXPECT_EQ(*renewed.GetEntry(3), "\\Rock\\Artist\\a?100:3");
    AString path;
    ASSERT_EQ(renewed.GetFullPath(*renewed.GetEntry(2), path, 0), 0);
    EXPECT_EQ(path, "?box:/music/b.mp3");
    ASSERT_EQ(renewed.GetFullPath(*renewed.GetEntry(3), path, 0), 0);
    EXPECT_EQ(path, "?box:/music/a.mp3");
    // An entry taken from a read list keeps its key and its listed file info, here size 1001; one
    // taken from a loaded list has neither.
    EXPECT_EQ(renewed.GetSongKey(*renewed.GetEntry(2)), "/1/0_0/0/*/*");
    EXPECT_EQ(renewed.GetSongKey(*renewed.GetEntry(3)), "") << "a record keeps no keys";
    FileInfo info;
    ASSERT_TRUE(renewed.GetListedFileInfo(*renewed.GetEntry(2), info));
    EXPECT_EQ(info.size, 1001u);
    EXPECT_FALSE(renewed.GetListedFileInfo(*renewed.GetEntry(3), info));

    ADir folder;
    // A plain ADir is no song list and gives kErrorNotSupported. Index 2 is past list's two
    // entries and gives kErrorInvalidElement. Neither call adds an entry.
    EXPECT_EQ(renewed.TakeEntry(folder, 0), kErrorNotSupported);
    EXPECT_EQ(renewed.TakeEntry(list, 2), kErrorInvalidElement);
    EXPECT_EQ(renewed.GetCount(), 4);
}

// What an earlier answer left in the remote file cache gives way to what the server says now.
TEST_F(ADirTunesRemoteTest, ASongListReplacesWhatTheCacheKeptOfAnEarlierOne) {
    RemoteSong song = Song(0, "a");
    // The first Open caches a size of 1000 for the song's path; the second, with 2000, replaces
    // it, and each Open sends its own InitWPath.
    ASSERT_EQ(Open({song}), 0);
    EXPECT_EQ(GetFileSize64(song.path), 1000u);
    song.info.size = 2000;
    ASSERT_EQ(Open({song}), 0);
    EXPECT_EQ(GetFileSize64(song.path), 2000u);
    EXPECT_EQ(Codes(), (std::vector<int>{linkcodes::kInitWPath, linkcodes::kInitWPath}));
}

TEST_F(ADirTunesRemoteTest, ChangingTheServerMovesEveryRemotePath) {
    list.SetServerAddress("old", nullptr);
    ASSERT_EQ(Open({Song(0, "x", "old")}), 0);
    const AString newName("New Box");
    // SetServerAddress rewrites the host of each remote path from ?old: to ?new:, and the
    // description takes the name given with it.
    list.SetServerAddress("new", &newName);
    AString path;
    ASSERT_EQ(list.GetFullPath(*list.GetEntry(0), path, 0), 0);
    EXPECT_EQ(path, "?new:/music/x.mp3");
    AString description;
    EXPECT_EQ(list.GetDescription(description, 0), "New Box: iTunes:");
}

TEST_F(ADirTunesRemoteTest, HostileSongListsAreRefusedWhole) {
    // Four answers: b with index 5 where 1 is due, b on another host, a with no index, and a
    // one-song answer whose first word is set to 1000000.
    std::vector<RemoteSong> wrongIndex{Song(0, "a"), Song(1, "b")};
    wrongIndex[1].entry = AString("\\Rock\\Artist\\b?101:5");
    std::vector<RemoteSong> otherHost{Song(0, "a"), Song(1, "b", "elsewhere")};
    std::vector<RemoteSong> noIndex{Song(0, "a")};
    noIndex[0].entry = AString("\\Rock\\Artist\\a?100");
    std::vector<uint8_t> countBeyond = SongsAnswer({Song(0, "a")});
    StoreLE32(countBeyond.data(), 1000000);
    AProgress progress;
    list.SetProgress(&progress);
    // Each answer is refused whole: Open gives kErrorEndOfStream and leaves no entries.
    for (const std::vector<uint8_t>& hostile :
         {SongsAnswer(wrongIndex), SongsAnswer(otherHost), SongsAnswer(noIndex), countBeyond}) {
        answers[linkcodes::kInitWPath] = hostile;
        EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), kErrorEndOfStream);
        EXPECT_EQ(list.GetCount(), 0);
    }
    // Not even the well-formed first song a is cached, and the failure is logged.
    EXPECT_EQ(RemoteFileCache::Instance().Find(AString("?box:/music/a.mp3"), nullptr), -1);
    EXPECT_NE(progress.PendingLog().Find("Communication Error: InitWPath"), -1);
}

TEST_F(ADirTunesRemoteTest, HostileShortAnswersAreRefused) {
    // Five bytes are fewer than the eight a session answer holds, so the session id stays 0. The
    // playlist answer's first word of 9 has no entries behind it.
    answers[linkcodes::kStartSession] = std::vector<uint8_t>(5);
    answers[linkcodes::kGetRemotePlayLists] = std::vector<uint8_t>{9, 0, 0, 0};
    EXPECT_EQ(list.StartSession(), kErrorEndOfStream);
    EXPECT_EQ(list.GetSessionID(), 0u);
    EXPECT_EQ(list.GetRemotePlayLists(), kErrorEndOfStream);
    EXPECT_EQ(list.GetListCount(), 0) << "a playlist answer that cannot be read leaves none";
}

TEST_F(ADirTunesRemoteTest, ChangesGoToTheServerAsTheSongsItListed) {
    answers[linkcodes::kStartSession] = SessionAnswer();
    answers[linkcodes::kGetRemotePlayLists] = RemotePlayLists::Write({{AString("Library"), RemotePlayList::kUser}});
    answers[linkcodes::kRemoteDeleteFile] = {0, 0, 0, 0};
    answers[linkcodes::kUpdateRemoteSongInfo] = {0, 0, 0, 0};
    answers[linkcodes::kDeleteRemoteFile] = {0, 0, 0, 0};
    ASSERT_EQ(list.Connect(), 0);
    ASSERT_EQ(Open({Song(0, "a")}), 0);
    // Connect and Open are done; clearing the calls leaves just the three change requests.
    link.calls.clear();

    // A path of the sync: the list's root joined with the entry; the server is sent its own entry.
    AString path(ADirTunesRemote::kRootMarker);
    path.AppendPath(*list.GetEntry(0));
    EXPECT_EQ(list.DeleteFile(path, 0, 1), 0);
    ITunesPlayDataFields fields;
    fields.rating = true;
    fields.equalizer = true;
    // The update carries the session, the entry, the new key and one byte for each field in the
    // order below; only rating and equalizer are 1.
    EXPECT_EQ(list.UpdateSongInfo(*list.GetEntry(0), AString("/3/1_0/80/*/Rock"), fields), 0);
    // A remote path deleted as a song list deletes a file goes to the server as a file to delete.
    EXPECT_EQ(list.ADir::DeleteFile(AString("?box:/music/a.mp3"), 0, 0), 0);
    ASSERT_EQ(Codes(), (std::vector<int>{linkcodes::kRemoteDeleteFile, linkcodes::kUpdateRemoteSongInfo,
                                          linkcodes::kDeleteRemoteFile}));
    Fields deleted(link.calls[0].payload);
    EXPECT_EQ(deleted.U32(), kSession);
    EXPECT_EQ(deleted.U8(), 0u);
    EXPECT_EQ(deleted.U8(), 1u);
    EXPECT_EQ(deleted.Text(), "\\Rock\\Artist\\a?100:0");
    Fields updated(link.calls[1].payload);
    EXPECT_EQ(updated.U32(), kSession);
    EXPECT_EQ(updated.Text(), "\\Rock\\Artist\\a?100:0");
    EXPECT_EQ(updated.Text(), "/3/1_0/80/*/Rock");
    // Play count, played date, rating, comment, equalizer.
    for (const uint8_t expected : {0, 0, 1, 0, 1})
        EXPECT_EQ(updated.U8(), expected);
    Fields removed(link.calls[2].payload);
    EXPECT_EQ(removed.U32(), kSession);
    // The file request carries the path without its ?box: part.
    EXPECT_EQ(removed.Text(), "/music/a.mp3");
    // A remote file deleted there is asked again.
    EXPECT_EQ(RemoteFileCache::Instance().Find(AString("?box:/music/a.mp3"), nullptr), -1);
}

TEST_F(ADirTunesRemoteTest, AReadyFileIsSentWithItsTimeAndComesBackAsARemotePath) {
    TempDir dir;
    // song.mp3 holds 10 bytes and a modification time of 3600000000. The answer is a word of 1
    // followed by the path where the server placed the file.
    WriteText(dir.File("song.mp3"), "song bytes");
    SetFileModTime(dir.Text("song.mp3"), 3600000000ull, false);
    AMemFile placed;
    recordio::WriteU32(placed, 1);
    AString("/music/Artist/Album/song.mp3").Serialize(placed);
    answers[linkcodes::kAddITunesReadyFile] = StreamBytes(placed);
    AString remote;
    uint32_t added = 0;
    ASSERT_EQ(list.AddITunesReadyFile(dir.Text("song.mp3"), remote, AString("Target"), added), 0);
    // The placed path comes back behind ?box:, with 1 added.
    EXPECT_EQ(remote, "?box:/music/Artist/Album/song.mp3");
    EXPECT_EQ(added, 1u);
    ASSERT_EQ(link.calls.size(), 1u);
    EXPECT_EQ(link.calls[0].progressFlags, 1);
    EXPECT_EQ(link.calls[0].progress, &list.GetProgress()) << "the sending shows on the list's progress";
    // The payload is session 0, the bare file name, the target, a word of 1, the time as a low and
    // then a high word, and the length 10.
    Fields fields(link.calls[0].payload);
    EXPECT_EQ(fields.U32(), 0u);
    EXPECT_EQ(fields.Text(), "song.mp3");
    EXPECT_EQ(fields.Text(), "Target");
    EXPECT_EQ(fields.U32(), 1u);
    const uint32_t low = fields.U32();
    const uint32_t high = fields.U32();
    EXPECT_EQ(uint64_t(high) << 32 | low, 3600000000ull);
    EXPECT_EQ(fields.U32(), 10u);

    // A missing file and a file of 1,000,000,000 bytes are refused before anything is sent.
    link.calls.clear();
    // A missing file fails and is not created.
    EXPECT_NE(list.AddITunesReadyFile(dir.Text("missing.mp3"), remote, AString(), added), 0);
    EXPECT_FALSE(FileExists(dir.Text("missing.mp3"))) << "never made to be sent empty";
    {
        // SetLength makes a 1000000000-byte file without writing it. That file is refused with
        // kErrorNotSupported, and neither it nor the missing one sends anything.
        AFile big;
        ASSERT_EQ(big.Open(dir.Text("big.mp3"), AFile::kModeWrite, false), 0);
        ASSERT_EQ(big.SetLength(1000000000), 0);
    }
    EXPECT_EQ(list.AddITunesReadyFile(dir.Text("big.mp3"), remote, AString(), added), kErrorNotSupported);
    EXPECT_TRUE(link.calls.empty());
}

// Without a progress object of the sync's, a list reports to the one it was made with: the user's log
// learns what failed, and the sending of a song moves its bar.
TEST(ADirTunesRemoteProgressTest, FailuresAndSendingGoToTheProgressTheListWasMadeWith) {
    FakeRemotePeer link;
    // Every call fails with -10566, so each operation below returns it.
    link.handler = [](const FakeRemotePeer::Call&, std::vector<uint8_t>&) { return -10566; };
    AProgress progress;
    ADirTunesRemote list(&progress);
    list.SetLink(&link);
    list.SetServerAddress("box", nullptr);
    EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), -10566);
    EXPECT_EQ(list.AddSongFromDisk(AString("?box:/music/a.mp3")), -10566);
    TempDir dir;
    WriteText(dir.File("song.mp3"), "song bytes");
    AString placed;
    uint32_t added = 0;
    EXPECT_EQ(list.AddITunesReadyFile(dir.Text("song.mp3"), placed, AString(), added), -10566);
    EXPECT_EQ(link.calls.back().progress, &progress);
    // Three log lines, in order. The AddITunesReadyFile line starts with an empty line and ends
    // with the code.
    EXPECT_EQ(progress.PendingLog(), "Communication Error: InitWPath\r\n"
                                     "Communication Error: AddSongFromDisk\r\n"
                                     "\r\nCommunication Error: AddITunesReadyFile-10566\r\n");
    // The sync's own progress object, once given, takes them.
    AProgress syncProgress;
    // After SetProgress, the next failure is logged to syncProgress.
    list.SetProgress(&syncProgress);
    EXPECT_EQ(list.StartSession(), -10566);
    EXPECT_EQ(syncProgress.PendingLog(), "Communication Error: Start Session\r\n");
}

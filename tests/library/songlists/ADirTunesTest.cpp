/*
 * Tests ADirTunes, a song list read from a music library through its client, against a fixture
 * library that SetUp fills with five songs. The cases cover listing and path resolution,
 * playlists, deleting, adding and placing files in the music folder, song keys, artwork, saving
 * and loading, and playlist management. The helpers turn a list into comparable strings or find a
 * file's entry by resolving each entry in turn. Most cases open a list through Open, which sets
 * the playlist name, opens and sorts, so entry order is settled before indices are taken. Separate
 * fixtures cover a library written from fixture text and a library file that cannot be read, while
 * MusicFolderClaimTest needs no fixture.
 */
#include "library/songlists/ADirTunes.h"

#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/CopyWithProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/itunes/ITunes.h"
#include "library/itunes/ITunesPlayList.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/TunesLibraryFixture.h"
#include "library/songlists/ADirSongDir.h"
#include "library/songlists/AddFileSongInfo.h"
#include "library/songlists/MusicFolderClaim.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

// Collects the entries' UTF-8 text in the list's current order, so comparing two results compares
// order as well as content, and callers sort both lists first.
std::vector<std::string> EntriesOf(ADir& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetEntry(i)->ToUtf8());
    return entries;
}

// Cuts each entry at its last '?' so that lists differing only in the part after it compare equal.
// For example "\*\Ann\*\Rock & Roll _Live_\*?2001" becomes "\*\Ann\*\Rock & Roll _Live_\*". An
// entry without '?' makes rfind return npos, and substr then keeps the whole string.
std::vector<std::string> WithoutIDs(const std::vector<std::string>& entries) {
    std::vector<std::string> names;
    for (const std::string& entry : entries)
        names.push_back(entry.substr(0, entry.rfind('?')));
    return names;
}

// Linear search that resolves each entry with GetFullPath in mode 1 and compares the result with
// path. An entry that fails to resolve is skipped rather than ending the search. The first match
// wins, so a song placed twice in a playlist yields its first index, and -1 means no entry
// resolves to path.
int IndexOfFile(ADir& list, const std::string& path) {
    for (int i = 0; i < list.GetCount(); ++i) {
        AString file;
        if (list.GetFullPath(*list.GetEntry(i), file, 1) == 0 && file.ToUtf8() == path)
            return i;
    }
    return -1;
}

// The five songs of the fixture, added by the user.
class ADirTunesTest : public TunesLibraryFixture {
protected:
    // Calls the base SetUp before adding the songs, so every case here starts with the five songs
    // in the library.
    void SetUp() override {
        TunesLibraryFixture::SetUp();
        AddFiveSongs();
    }

    // The playlist "Mix" of bjork's song, with a "Last Sync" playlist that added songs go to as well.
    void OpenMixWithLastSync(ADirTunes& list) {
        // Mix is made before Open so that the list reads it. Last Sync is made afterwards through
        // the opened list's own client and handed over as the second playlist, which AddTrackFile
        // fills as well.
        MakePlayList(u"Mix", {bjork});
        Open(list, "Mix");
        ITunesPlayList* lastSync = nullptr;
        ASSERT_EQ(list.GetClient()->CreatePlayList(AString("Last Sync"), &lastSync), 0);
        list.SetSecondPlayList(lastSync);
    }

    // An empty name reads the whole library, as the first case shows with five entries and the
    // description "iTunes:". A failed ASSERT here returns only from this helper, not from the
    // calling test.
    void Open(ADirTunes& list, const char* playList = "") {
        list.SetPlayListName(AString(playList));
        ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
        list.Sort(1);
    }
};

// Lists the library and the songs folder, then compares the entry names once the part after '?' is
// dropped.
TEST_F(ADirTunesTest, TheLibraryListsItsSongsAsASongFolderListsTheSameFiles) {
    ADirTunes list;
    Open(list);
    ADirSongDir folder;
    const AString root = dir.Text("songs");
    ASSERT_EQ(folder.Open(&root, 0, CancelCallback()), 0);
    folder.Sort(1);
    EXPECT_EQ(WithoutIDs(EntriesOf(list)), WithoutIDs(EntriesOf(folder)));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetITunesVersion(), 921u);
    EXPECT_EQ(list.GetCachedMusicFolder(), AString(MusicFolder() + "/"));
    for (const std::string& entry : EntriesOf(list)) {
        AString byPath;
        AString byID;
        AString withoutLeadingLevel;
        // Every entry resolves the same way by path (mode 0), by ID (mode 1) and with its first
        // character dropped. Mode 0 therefore accepts an entry without its leading level.
        ASSERT_EQ(list.GetFullPath(AString(entry), byPath, 0), 0);
        ASSERT_EQ(list.GetFullPath(AString(entry), byID, 1), 0);
        ASSERT_EQ(list.GetFullPath(AString(entry).Mid(1), withoutLeadingLevel, 0), 0);
        EXPECT_EQ(byPath, byID);
        EXPECT_EQ(byPath, withoutLeadingLevel);
        // The root marker prefixed directly, or joined as a path, still resolves to the same file.
        EXPECT_EQ(list.GetFullPath(AString(ADirTunes::kRootMarker) + AString(entry), byPath, 0), 0);
        AString joined(ADirTunes::kRootMarker);
        joined.AppendPath(AString(entry));
        EXPECT_EQ(list.GetFullPath(joined, byPath, 0), 0) << "the sync joins root and entry as a path";
        EXPECT_EQ(list.FileExists(AString(entry)), 1u);
        // The list reports the date of the file on disk, not a date of its own.
        EXPECT_EQ(list.GetFileDate(AString(entry)), GetFileModTime(byPath));
    }
    AString description;
    // With mode 0 the description is "iTunes:" plus the playlist name, empty for the whole
    // library. The next case shows that mode 1 gives just the name.
    EXPECT_EQ(list.GetDescription(description, 0), "iTunes:");
}

// The name "Library" reads all five songs, the same as an empty name.
TEST_F(ADirTunesTest, TheLibraryPlayListNameReadsTheWholeLibrary) {
    ADirTunes list;
    Open(list, "Library");
    EXPECT_EQ(list.GetCount(), 5);
    AString description;
    EXPECT_EQ(list.GetDescription(description, 1), "Library");
}

// Open fails with kErrorInvalidPlayList and leaves zero entries, rather than falling back to the
// whole library.
TEST_F(ADirTunesTest, APlayListThatDoesNotExistIsAnErrorNeverAnEmptyOrWholeList) {
    ADirTunes list;
    list.SetPlayListName(AString("Nothing"));
    EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), kErrorInvalidPlayList);
    EXPECT_EQ(list.GetCount(), 0);
}

// After Sort(0) each entry compares greater, ignoring case, than the one after it. Every entry
// must still resolve in mode 0 in that order.
TEST_F(ADirTunesTest, EntriesAreFoundAfterADescendingSort) {
    ADirTunes list;
    Open(list);
    list.Sort(0);
    const std::vector<std::string> entries = EntriesOf(list);
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_GT(AString(entries[i - 1]).CompareNoCase(AString(entries[i])), 0);
    for (const std::string& entry : entries) {
        AString path;
        EXPECT_EQ(list.GetFullPath(AString(entry), path, 0), 0) << entry;
    }
}

// The playlist {five, bjork, five} gives three entries but only two distinct strings, because both
// places of the repeated song carry identical entry text.
TEST_F(ADirTunesTest, APlayListListShowsEachPlaceOfItsSongs) {
    MakePlayList(u"Mix", {five, bjork, five});
    ADirTunes list;
    Open(list, "Mix");
    const std::vector<std::string> entries = EntriesOf(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), 2u);
    AString path;
    ASSERT_EQ(list.GetFullPath(AString(entries[0]), path, 0), 0);
    AString description;
    EXPECT_EQ(list.GetDescription(description, 0), "iTunes:Mix");
}

// Removing one of five's two places drops the count from 3 to 2. The file stays on disk and in the
// library, and a fresh read still finds five at its other place.
TEST_F(ADirTunesTest, DeletingFromAPlayListKeepsTheSongInTheLibraryAndItsFile) {
    MakePlayList(u"Mix", {five, bjork, five});
    ADirTunes list;
    Open(list, "Mix");
    const int index = IndexOfFile(list, five);
    ASSERT_GE(index, 0);
    ASSERT_EQ(list.RemoveEntry(index, 1, 0), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(five));
    EXPECT_EQ(FilesInLibrary().count(five), 1u);
    ADirTunes again;
    Open(again, "Mix");
    EXPECT_EQ(again.GetCount(), 2);
    EXPECT_GE(IndexOfFile(again, five), 0);
}

// Removing from the whole library drops the count from 5 to 4. The file moves under "Removed
// Files", keeping its artist and album folders, and leaves the library.
TEST_F(ADirTunesTest, DeletingFromTheLibraryMovesTheFileToRemovedFiles) {
    ADirTunes list;
    Open(list);
    const int index = IndexOfFile(list, five);
    ASSERT_GE(index, 0);
    ASSERT_EQ(list.RemoveEntry(index, 1, 0), 0);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(std::filesystem::exists(five));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Music/iTunes/Removed Files/Some Artist/An Album/five.mp3")));
    EXPECT_EQ(FilesInLibrary().count(five), 0u);
}

// The sync names the songs it deletes by their list's root joined with the entry.
TEST_F(ADirTunesTest, ASongNamedByItsJoinedPathIsDeleted) {
    // Builds the name the same way the sync does, with the root marker and the entry joined by
    // AppendPath.
    ADirTunes list;
    Open(list);
    AString path(ADirTunes::kRootMarker);
    path.AppendPath(*list.GetEntry(IndexOfFile(list, five)));
    ASSERT_EQ(list.DeleteFile(path, 0, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(five));
    EXPECT_EQ(FilesInLibrary().count(five), 0u);
}

// The file is gone before DeleteFile runs, so nothing is moved and no "Removed Files" folder
// appears. Only the library record goes, leaving four songs.
TEST_F(ADirTunesTest, ASongWhoseFileIsGoneIsOnlyTakenFromTheLibrary) {
    ADirTunes list;
    Open(list);
    const AString entry = *list.GetEntry(IndexOfFile(list, bjork));
    std::filesystem::remove(bjork);
    ASSERT_EQ(list.DeleteFile(entry, 1, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Music/iTunes/Removed Files")));
    EXPECT_EQ(FilesInLibrary().size(), 4u);
    // A second delete of the same entry finds no song and returns kErrorEndOfStream.
    EXPECT_EQ(list.DeleteFile(entry, 1, 0), kErrorEndOfStream);
}

// The song is deleted through the client, outside the list. Its slot stays, but the entry text
// becomes empty and no longer resolves.
TEST_F(ADirTunesTest, TheEntryOfADeletedSongIsEmpty) {
    ADirTunes list;
    Open(list);
    const int index = IndexOfFile(list, ubung);
    ASSERT_EQ(list.GetClient()->DeleteSong(ITunes::DatabaseIDOfEntry(*list.GetEntry(index)), false), 0);
    ASSERT_NE(list.GetEntry(index), nullptr);
    EXPECT_TRUE(list.GetEntry(index)->IsEmpty());
    AString path;
    EXPECT_EQ(list.GetFullPath(*list.GetEntry(index), path, 1), kErrorEndOfStream);
    // An index at the count gives nullptr, so a stale slot reads as empty while an index past the
    // end reads as null.
    EXPECT_EQ(list.GetEntry(list.GetCount()), nullptr);
}

// The add state set to 1 reads 0 after a successful add. Mix grows from bjork alone to three
// entries and Last Sync gets both added songs, so it ends with two.
TEST_F(ADirTunesTest, AnAddedFileGoesIntoTheLibraryAndBothPlayLists) {
    ADirTunes list;
    OpenMixWithLastSync(list);
    list.SetAddState(1);
    const std::string fresh = PutSong("v23_unsync.mp3", "Pop/unsync.mp3");
    const AString key("/2/0_0/40/*/*");
    // The key passed with the file is stored on the new song; GetSongKey on Mix returns it
    // unchanged.
    ASSERT_EQ(list.AddTrackFile(AString(fresh), &key), 0);
    EXPECT_EQ(list.GetAddState(), 0u);
    // A file the library holds already is added to the playlists all the same.
    ASSERT_EQ(list.AddTrackFile(AString(five), nullptr), 0);
    EXPECT_EQ(FilesInLibrary().count(fresh), 1u);

    ADirTunes mix;
    Open(mix, "Mix");
    EXPECT_EQ(mix.GetCount(), 3);
    EXPECT_GE(IndexOfFile(mix, fresh), 0);
    EXPECT_GE(IndexOfFile(mix, five), 0);
    EXPECT_EQ(mix.GetSongKey(*mix.GetEntry(IndexOfFile(mix, fresh))), "/2/0_0/40/*/*");
    ADirTunes last;
    Open(last, "Last Sync");
    EXPECT_EQ(last.GetCount(), 2);
}

// ReadDirectory with the same client rereads Mix as bjork alone. An add afterwards still succeeds
// and shows up in this list, which grows to two.
TEST_F(ADirTunesTest, ReadingAgainWithTheSameClientForgetsThePlayListsItHeld) {
    ADirTunes list;
    OpenMixWithLastSync(list);
    ASSERT_EQ(list.ReadDirectory(CancelCallback(), 1), 0);
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_EQ(list.AddTrackFile(AString(five), nullptr), 0);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ADirTunesTest, AFailedAddToTheSecondPlayListIsReportedAndLogged) {
    AProgress progress;
    ADirTunes list(&progress);
    Open(list);
    ITunesPlayList* lastSync = nullptr;
    // Last Sync is created and then deleted by name, so the pointer handed over names a playlist
    // that no longer exists.
    ASSERT_EQ(list.GetClient()->CreatePlayList(AString("Last Sync"), &lastSync), 0);
    ASSERT_EQ(list.GetClient()->DeletePlayListByName(AString("Last Sync")), 0);
    list.SetSecondPlayList(lastSync);
    // The add to the second playlist fails with kErrorLastSyncPlayList, and the failure also
    // reaches the progress log with the message checked below.
    EXPECT_EQ(list.AddTrackFile(AString(PutSong("v23_unsync.mp3", "Pop/unsync.mp3")), nullptr),
              kErrorLastSyncPlayList);
    EXPECT_NE(progress.PendingLog().Find("Error: -102396: Failed to add item to Last Sync playlist."), -1);
    // A source that does not exist is refused with kErrorFileNotFound.
    EXPECT_EQ(list.AddTrackFile(dir.Text("songs/none.mp3"), nullptr), kErrorFileNotFound);
}

// AddSong copies the outside file to a name built from its tags: track "3" becomes "03
// Waterloo.mp3" under Abba/Gold. The source stays where it was and the copy enters the library.
TEST_F(ADirTunesTest, AddingASongFilesItInTheMusicFolder) {
    const std::string outside = dir.File("outside/waterloo.mp3");
    WriteSongFile(outside, MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo", "3")));
    ADirTunes list;
    Open(list);
    ASSERT_EQ(list.AddSong(AString(outside), CancelCallback()), 0);
    const std::string placed = MusicFolder() + "/Abba/Gold/03 Waterloo.mp3";
    EXPECT_TRUE(std::filesystem::exists(placed));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(FilesInLibrary().count(placed), 1u);
    // The copy in place is the song: nothing is copied again.
    EXPECT_EQ(list.AddSong(AString(outside), CancelCallback()), kErrorDuplicate);
    EXPECT_FALSE(std::filesystem::exists(MusicFolder() + "/Abba/Gold/03 Waterloo 1.mp3"));
}

TEST_F(ADirTunesTest, AnAddTheLibraryRefusesLeavesNoCopyInTheMusicFolder) {
    const std::string outside = dir.File("outside/waterloo.mp3");
    WriteSongFile(outside, MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo", "3")));
    ADirTunes list;
    Open(list);
    // The running application is told to refuse adds, so AddSong returns kErrorITunesRefused and
    // no copy is left under the tag name.
    itunesapp::ITunesInstance::Running().RefuseAdds(3);
    EXPECT_EQ(list.AddSong(AString(outside), CancelCallback()), kErrorITunesRefused);
    EXPECT_FALSE(std::filesystem::exists(MusicFolder() + "/Abba/Gold/03 Waterloo.mp3"));
    EXPECT_TRUE(std::filesystem::exists(outside));
}

// What the disconnected-files tool does with a file it found in the music folder.
TEST_F(ADirTunesTest, AFoundFileIsFiledAndAddedAndTheLibrarysFileNamed) {
    // The stray file already lies inside the music folder. PlaceFileInLibrary moves it to its tag
    // name and reports copied as 1, and AddFileToLibrary then returns that name as the kept file.
    const std::string found = MusicFolder() + "/stray/waterloo.mp3";
    WriteSongFile(found, MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo", "3")));
    ADirTunes list;
    Open(list);
    AString musicFolder;
    list.GetMusicFolder(musicFolder);
    AString target;
    uint32_t copied = 0;
    ASSERT_EQ(list.PlaceFileInLibrary(musicFolder, AString(found), target, copied, CancelCallback()), 0);
    EXPECT_EQ(target, AString(MusicFolder() + "/Abba/Gold/03 Waterloo.mp3"));
    EXPECT_EQ(copied, 1u);
    AString kept;
    ASSERT_EQ(list.AddFileToLibrary(target, kept, CancelCallback()), 0);
    EXPECT_EQ(kept, target);
    // A file the library holds already is its song's file.
    ASSERT_EQ(list.AddFileToLibrary(AString(bjork), kept, CancelCallback()), 0);
    EXPECT_EQ(kept, AString(bjork));
    // A missing file gives kErrorFileNotFound and clears kept, so a caller never reuses a previous
    // answer.
    EXPECT_EQ(list.AddFileToLibrary(AString(found + ".missing"), kept, CancelCallback()), kErrorFileNotFound);
    EXPECT_TRUE(kept.IsEmpty());
}

// Different songs that carry the same tags, placed at once by lists of their own (as the server's
// sessions do): each lands under a name of its own and keeps its own bytes there.
TEST_F(ADirTunesTest, SongsOfOneNamePlacedAtOnceEachGetANameOfTheirOwn) {
    // Each round uses a new title so that its names start free, and each of its eight sources gets
    // a different frame count so that no two files are alike.
    constexpr int kAdds = 8;
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        const std::string title = "Round " + std::to_string(round);
        std::vector<std::vector<uint8_t>> songs;
        std::vector<std::string> sources;
        for (int i = 0; i < kAdds; ++i) {
            TestSongTags tags = SongTags("Pop", "Abba", "Gold", title.c_str(), "3");
            tags.audioFrames = 4 + i; // each song its own size: none is the same file as another
            songs.push_back(MakeMp3(tags));
            sources.push_back(dir.File("outside/" + title + "/" + std::to_string(i) + ".mp3"));
            WriteSongFile(sources.back(), songs.back());
        }
        std::vector<AString> targets(kAdds);
        std::vector<int> results(kAdds, -1);
        // A spin barrier: each thread decrements waiting, then yields until every thread has, so
        // all eight GetMusicFolderPath calls start together and race for the same name.
        std::atomic<int> waiting = kAdds;
        std::vector<std::thread> adds;
        for (int i = 0; i < kAdds; ++i) {
            // Each thread owns its ADirTunes and writes only its own index of results and targets,
            // and the join below happens before any of them is read.
            adds.emplace_back([&, i] {
                ADirTunes list;
                const AString musicFolder(MusicFolder());
                uint32_t copied = 0;
                for (--waiting; waiting > 0;)
                    std::this_thread::yield();
                results[i] = list.GetMusicFolderPath(musicFolder, AString(sources[i]), targets[i], AString(),
                                                     copied, CancelCallback());
            });
        }
        for (std::thread& add : adds)
            add.join();
        std::set<std::string> names;
        for (int i = 0; i < kAdds; ++i) {
            ASSERT_EQ(results[i], 0);
            names.insert(targets[i].ToUtf8());
            // Each name holds the bytes of its own source, so no thread's copy overwrote or took
            // another's.
            EXPECT_TRUE(ReadBytes(targets[i].ToUtf8()) == songs[i]) << targets[i].ToUtf8() << " holds another song";
        }
        EXPECT_EQ(names.size(), static_cast<size_t>(kAdds)) << title;
    }
}

// The song takes a free name whole; a name that a file has is left to it; no temporary stays either way.
TEST(MusicFolderClaimTest, ASongTakesOnlyAFreeNameAndLeavesNoTemporary) {
    TempDir dir;
    const std::string source = dir.File("source.mp3");
    WriteTextFile(source, "the song");
    const std::string name = dir.File("folder/03 Waterloo.mp3");
    std::filesystem::create_directories(dir.File("folder"));
    MusicFolderClaim first{AString(name)};
    ASSERT_EQ(first.Fill(AString(source), CancelCallback(), nullptr, false), 0);
    EXPECT_FALSE(first.WasTaken());
    EXPECT_EQ(ReadBytes(name).size(), 8u);
    WriteTextFile(source, "another song");
    // A second claim finds the name held and returns kErrorNameTaken with WasTaken set, and the
    // earlier file keeps its 8 bytes.
    MusicFolderClaim second{AString(name)};
    EXPECT_EQ(second.Fill(AString(source), CancelCallback(), nullptr, false), kErrorNameTaken);
    EXPECT_TRUE(second.WasTaken());
    EXPECT_EQ(ReadBytes(name).size(), 8u) << "the song that had the name keeps it";
    // A name taken while the copy was written: the copy gives way and goes.
    bool taken = false;
    // CopyToNewName onto a held name gives way with kErrorNameTaken and sets taken. The folder
    // still holds exactly one file, so no temporary copy stays behind.
    EXPECT_EQ(CopyToNewName(AString(source), AString(name), CancelCallback(), nullptr, taken), kErrorNameTaken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(ReadBytes(name).size(), 8u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("folder")),
                            std::filesystem::directory_iterator()), 1);
    // A target whose folder does not exist fails, but WasTaken stays false because the failure is
    // not a name conflict.
    MusicFolderClaim missingFolder{AString(dir.File("none/03 Waterloo.mp3"))};
    EXPECT_NE(missingFolder.Fill(AString(source), CancelCallback(), nullptr, false), 0);
    EXPECT_FALSE(missingFolder.WasTaken());
}

// A copy that does not end (here it is cancelled) leaves no empty file under the name it claimed, and a
// file the same as the source is the song's place without a copy.
TEST_F(ADirTunesTest, AClaimedNameThatNoCopyFilledIsReleased) {
    const std::string outside = dir.File("outside/waterloo.mp3");
    std::vector<uint8_t> song = MakeMp3(SongTags("Pop", "Abba", "Gold", "Waterloo", "3"));
    // The song is grown one byte past kChunkedCopyThreshold, so the copy is larger than that
    // threshold.
    song.resize(kChunkedCopyThreshold + 1);
    WriteSongFile(outside, song);
    ADirTunes list;
    Open(list);
    const AString musicFolder(MusicFolder());
    AString target;
    uint32_t copied = 0;
    // A cancel callback that returns 1 gives kUserCancel with copied 0, and no empty file is left
    // under the claimed name.
    EXPECT_EQ(list.GetMusicFolderPath(musicFolder, AString(outside), target, AString(), copied,
                                      [] { return 1; }),
              kUserCancel);
    EXPECT_EQ(copied, 0u);
    EXPECT_FALSE(std::filesystem::exists(MusicFolder() + "/Abba/Gold/03 Waterloo.mp3"));
    ASSERT_EQ(list.GetMusicFolderPath(musicFolder, AString(outside), target, AString(), copied, CancelCallback()), 0);
    EXPECT_EQ(copied, 1u);
    EXPECT_EQ(target, AString(MusicFolder() + "/Abba/Gold/03 Waterloo.mp3"));
    // The file already at the name matches the source, so it is taken as the song's place: copied
    // is 0 and no numbered name appears.
    ASSERT_EQ(list.GetMusicFolderPath(musicFolder, AString(outside), target, AString(), copied, CancelCallback()), 0);
    EXPECT_EQ(copied, 0u) << "the song lies there already";
    EXPECT_EQ(target, AString(MusicFolder() + "/Abba/Gold/03 Waterloo.mp3"));
    EXPECT_FALSE(std::filesystem::exists(MusicFolder() + "/Abba/Gold/03 Waterloo 1.mp3"));
}

// Keys are compared as whole strings. An unknown entry such as "\Nobody?1" gives an empty key.
TEST_F(ADirTunesTest, SongKeysCarryPlayDataBothWays) {
    ADirTunes list;
    Open(list);
    const AString fiveEntry = *list.GetEntry(IndexOfFile(list, five));
    EXPECT_EQ(list.GetSongKey(fiveEntry), "/0/0_0/0/A comment/*");
    EXPECT_EQ(list.GetSongKey(*list.GetEntry(IndexOfFile(list, bjork))).Right(4), "/*/*");
    EXPECT_EQ(list.GetSongKey(AString("\\Nobody?1")), "");

    // With all five flags true the whole key is written, and a freshly opened list reads it back
    // unchanged.
    ASSERT_EQ(list.UpdateSongInfo(fiveEntry, AString("/9/0_0/80/Great/Jazz"), {true, true, true, true, true}),
              0);
    ADirTunes again;
    Open(again);
    EXPECT_EQ(again.GetSongKey(*again.GetEntry(IndexOfFile(again, five))), "/9/0_0/80/Great/Jazz");
    // An unknown entry is refused with kErrorITunesUpdateSongUnknown. A list that was never opened
    // returns kErrorNotConnected, so updates need an opened list.
    EXPECT_EQ(list.UpdateSongInfo(AString("\\Nobody?1"), AString("/1/0_0/0/*/*"), {}),
              kErrorITunesUpdateSongUnknown);
    ADirTunes unread;
    EXPECT_EQ(unread.UpdateSongInfo(fiveEntry, AString("/1/0_0/0/*/*"), {}), kErrorNotConnected);
}

// AddFile fills the song info with the same bit rate (32) and duration (1) that the single-value
// getters return. An unknown entry gives kErrorEndOfStream.
TEST_F(ADirTunesTest, AddFileTellsTheSyncTheSongsBitRateAndDuration) {
    ADirTunes list;
    Open(list);
    const AString entry = *list.GetEntry(IndexOfFile(list, five));
    AddFileSongInfo info;
    ASSERT_EQ(list.AddFile(entry, info), 0);
    EXPECT_EQ(info.bitRate, 32u);
    EXPECT_EQ(info.duration, 1u);
    EXPECT_EQ(list.GetBitRate(entry), 32);
    EXPECT_EQ(list.GetDuration(entry), 1);
    EXPECT_EQ(list.AddFile(AString("\\Nobody?1"), info), kErrorEndOfStream);
}

// The single picture read at index 0 matches the fixture JPEG byte for byte. An unknown entry
// gives kErrorEndOfStream.
TEST_F(ADirTunesTest, ArtworkComesFromTheSongFileThroughTheApplication) {
    ADirTunes list;
    Open(list);
    const AString entry = *list.GetEntry(IndexOfFile(list, bjork));
    int count = 0;
    ASSERT_EQ(list.GetArtworkCount(entry, count), 0);
    EXPECT_EQ(count, 1);
    std::vector<uint8_t> picture;
    ASSERT_EQ(list.SaveArtwork(entry, 0, picture), 0);
    EXPECT_EQ(picture, FixtureBytes("tags/tiny.jpg"));
    EXPECT_EQ(list.GetArtworkCount(AString("\\Nobody?1"), count), kErrorEndOfStream);
}

TEST_F(ADirTunesTest, TheSavedListLoadsBackWithItsSongsAndPlayList) {
    MakePlayList(u"Mix", {five, bjork, five});
    ADirTunes list;
    Open(list, "Mix");
    AMemFile saved;
    ASSERT_EQ(list.Save(saved, 0), 0);
    ASSERT_GE(saved.GetSize(), 4u);
    // The first two bytes, read low byte first, must equal 10002.
    EXPECT_EQ(saved.GetBuffer()[0] | saved.GetBuffer()[1] << 8, 10002);

    ADirTunes loaded;
    AMemFile reader(saved.GetBuffer(), saved.GetSize());
    // Loading restores the playlist name and the entries, and the entries resolve without the list
    // being opened.
    ASSERT_EQ(loaded.Load(reader, 0), 0);
    EXPECT_EQ(loaded.PlayListName(), "Mix");
    loaded.Sort(1);
    EXPECT_EQ(EntriesOf(loaded), EntriesOf(list));
    AString path;
    ASSERT_EQ(loaded.GetFullPath(*loaded.GetEntry(0), path, 0), 0);

    std::vector<uint8_t> bytes(saved.GetBuffer(), saved.GetBuffer() + saved.GetSize());
    // Changing only the first byte makes Load refuse the data with kErrorVersion.
    bytes[0] = 0x13;
    AMemFile wrongWord(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(loaded.Load(wrongWord, 0), kErrorVersion);
}

TEST_F(ADirTunesTest, PlayListsAreMadeNamedAndDeletedThroughTheList) {
    ADirTunes list;
    // Playlists can be made through a list that was never opened. Names come back in the order of
    // making, the one from MakePlayList last.
    ASSERT_EQ(list.CreatePlayList(AString("Made")), 0);
    ASSERT_EQ(list.CreateSyncPlayList(AString("Last Sync")), 0);
    MakePlayList(u"Mix", {five});
    std::vector<AString> names;
    ASSERT_EQ(list.GetPlayListNames(names, 0, 1), 0);
    EXPECT_EQ(names, (std::vector<AString>{AString("Made"), AString("Last Sync"), AString("Mix")}));
    ASSERT_EQ(list.DeletePlayList(AString("Made")), 0);
    // Deleting a name that is already gone fails with kErrorITunesCall.
    EXPECT_EQ(list.DeletePlayList(AString("Made")), kErrorITunesCall);
    names.clear();
    // With the other flag values only two of the remaining names are listed.
    ASSERT_EQ(list.GetPlayListNames(names, 1, 0), 0);
    EXPECT_EQ(names.size(), 2u);
    list.SetPlayListName(AString("mix"));
    EXPECT_EQ(list.IsPlayListReadOnly(), 0);
}

// Locations and playlists written by the music application itself (tests/fixtures/itunes).
class ADirTunesOnAWrittenLibrary : public TunesLibraryFixture {};

// The fixture library lists the same track twice in Mix, so two identical entries result. Mode 1
// resolves to a path without an extension, even though a folder above it has a dot in its name.
TEST_F(ADirTunesOnAWrittenLibrary, AFileWithoutExtensionBelowADottedFolderHasNone) {
    WriteLibraryText(std::string(reinterpret_cast<const char*>(FixtureBytes("itunes/small-library.xml").data()),
                                 FixtureBytes("itunes/small-library.xml").size()));
    ADirTunes list;
    list.SetFlags(0);
    list.SetPlayListName(AString("Mix"));
    ASSERT_EQ(list.Open(nullptr, 0, CancelCallback()), 0);
    list.Sort(1);
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"\\*\\Ann\\*\\Rock & Roll _Live_\\*?2001",
                                                         "\\*\\Ann\\*\\Rock & Roll _Live_\\*?2001"}));
    AString path;
    ASSERT_EQ(list.GetFullPath(*list.GetEntry(0), path, 1), 0);
    EXPECT_EQ(path, "/home/ann/Music/Vol. 2/Rock & Roll");
    ASSERT_EQ(list.GetFullPath(*list.GetEntry(0), path, 0), 0);
}

TEST_F(ADirTunesOnAWrittenLibrary, ASmartPlayListIsReadOnly) {
    // A hand-written library with no tracks and a single playlist that carries Smart Info.
    WriteLibraryText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>Tracks</key>\n\t<dict>\n\t</dict>\n\t<key>Playlists</key>\n\t<array>\n"
                     "\t\t<dict>\n\t\t\t<key>Name</key><string>Recent</string>\n"
                     "\t\t\t<key>Smart Info</key><data>AQ==</data>\n\t\t</dict>\n\t</array>\n</dict>\n</plist>\n");
    ADirTunes list;
    list.SetPlayListName(AString("recent"));
    // The lower-case name still finds "Recent", which reports as read-only.
    EXPECT_EQ(list.IsPlayListReadOnly(), 1);
    std::vector<AString> names;
    // With flags 1 and 1 the smart playlist is not listed, so the result is empty.
    ASSERT_EQ(list.GetPlayListNames(names, 1, 1), 0);
    EXPECT_TRUE(names.empty());
}

} // namespace

namespace {

class UnreadableTunesLibraryTest : public TunesLibraryFixture {};

} // namespace

TEST_F(UnreadableTunesLibraryTest, OpeningTheListNamesTheLibraryFileThatCannotBeRead) {
    // A plist cut off in the middle of its Tracks dictionary, which the reader cannot finish.
    WriteLibraryText("<plist><dict><key>Tracks</key>");
    AProgress progress;
    ADirTunes list(&progress);
    // Open fails with kErrorLibraryUnreadable, and the progress log names the library file's full
    // path as well as the error text.
    EXPECT_EQ(list.Open(nullptr, 0, CancelCallback()), kErrorLibraryUnreadable);
    const AString log = progress.PendingLog();
    const AString named = AString("Reading the library file ") + dir.Text("Music/iTunes/iTunes Music Library.xml");
    EXPECT_NE(log.Find(named, 0, true), -1) << log.ToUtf8();
    EXPECT_NE(log.Find("ERROR=-15231: The iTunes library file cannot be read."), -1) << log.ToUtf8();
}

/*
 * Tests the ITunes client against a fixture library of five songs: loading the master list or a
 * single playlist, entry texts and lookup by entry, adding files, writing play data back, deleting
 * songs and playlists, saving and loading, events and the connection's life. Each ITunesTest runs
 * the fixture's SetUp and then AddFiveSongs. Most tests Connect and Reload before reading songs,
 * which Loaded does in one call. Some tests drive the running application (RefuseAdds, SetBusy,
 * Quit) to reach error paths. Plain tests cover the static parsers, and a second fixture covers a
 * damaged library file.
 */
#include "library/itunes/ITunes.h"

#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileOps.h"
#include "library/entries/SongFilters.h"
#include "library/itunes/ITunesDates.h"
#include "library/itunes/ITunesPlayList.h"
#include "library/itunes/ITunesServices.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/ITunesTrackValues.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/itunes/TunesLibraryFixture.h"
#include "library/songlists/ADirSongDir.h"
#include "platform/itunes/Application.h"
#include "platform/itunes/Playlist.h"
#include "platform/itunes/Track.h"
#include "platform/itunes/TrackCollection.h"
#include "support/AStringPrinting.h"
#include "support/RecordingProgressViews.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

using itunesapp::Status;

namespace {

// The five songs of the fixture, added by the user.
class ITunesTest : public TunesLibraryFixture {
protected:
    // The base fixture must be set up first; the five songs go in afterwards.
    void SetUp() override {
        TunesLibraryFixture::SetUp();
        AddFiveSongs();
    }

    // The client's songs by their files; a song deleted since the entries were made has none.
    std::map<std::string, ITunesSong*> SongsByPath(ITunes& client) {
        // Keys are UTF-8 paths so lookups can use the fixture's std::string paths such as five or
        // bjork.
        std::map<std::string, ITunesSong*> songs;
        // Sorting builds the entry index that GetSongAt reads; a null slot is skipped rather than
        // stored.
        client.SortEntries(true);
        for (int i = 0; i < client.GetSongCount(); ++i) {
            if (ITunesSong* song = client.GetSongAt(i))
                songs[song->GetPath().ToUtf8()] = song;
        }
        return songs;
    }

    // Reads the track as the running application holds it, not as the client's records show it.
    ITunesTrackValues TrackInLibrary(const std::string& path) {
        return TrackIn(itunesapp::ITunesInstance::Running(), path);
    }

    // EXPECT rather than ASSERT because the helper returns a reference: a failure is recorded and
    // the test goes on. An empty playList loads the master list; a name loads that playlist alone.
    static ITunes& Loaded(ITunes& client, const AString& playList = AString()) {
        EXPECT_EQ(client.Connect(), 0);
        EXPECT_EQ(client.Reload(true, playList, nullptr, CancelCallback(), nullptr), 0);
        return client;
    }
};

TEST_F(ITunesTest, TheMasterListHoldsEachSongOfTheLibraryWithItsFieldsAndBinding) {
    ITunes client;
    Loaded(client);
    std::map<std::string, ITunesSong*> songs = SongsByPath(client);
    ASSERT_EQ(songs.size(), 5u);
    // Fields are joined by '|'; the size field is taken from the file on disk so it tracks
    // whatever the fixture wrote.
    EXPECT_EQ(FieldsOf(*songs[five]),
              "Five|An Album|Some Artist|Rock||200|1999|32|1|" + std::to_string(std::filesystem::file_size(five)) +
                  "|mp3");
    EXPECT_EQ(FieldsOf(*songs[episode]), "MP4 Title|MP4 Album|MP4 Artist|Rock|MP4 Composer|5|2004|18|0|"
                                         + std::to_string(std::filesystem::file_size(episode)) + "|m4a");
    // Only the first 11 characters are compared: a title of vbr_mpeg1 followed by an empty album.
    EXPECT_EQ(FieldsOf(*songs[untagged]).substr(0, 11), "vbr_mpeg1||");
    // Each song of a master-list load has exactly one binding, of kind kLibrary and owned by the
    // client itself, whose track id equals its database id.
    for (const auto& [path, song] : songs) {
        EXPECT_EQ(song->GetModTime(), GetFileModTime(AString(path))) << path;
        EXPECT_EQ(song->GetPlayedCount(), 0u);
        EXPECT_EQ(song->GetPlayedDate(), 0u);
        EXPECT_EQ(client.FindSong(static_cast<int32_t>(song->GetDatabaseID())), song);
        ASSERT_EQ(song->GetTrackCount(), 1);
        const ITunesTrackBinding& binding = *song->GetTrack(0);
        EXPECT_EQ(binding.owner, &client);
        EXPECT_EQ(binding.kind, uint32_t{ITunesTrackBinding::kLibrary});
        EXPECT_EQ(binding.databaseID, static_cast<int32_t>(song->GetDatabaseID()));
        EXPECT_EQ(binding.trackID, binding.databaseID);
        EXPECT_EQ(binding.playListID, client.GetPlayListID());
        EXPECT_NE(binding.track, nullptr);
    }
    // A load without a playlist name is named after the library.
    EXPECT_EQ(client.GetLibraryName(), "Library");
}

// The sync pairs songs by their entry texts: a song of the library must be named as the same file is
// named in a song folder.
TEST_F(ITunesTest, EntryTextsAreThoseOfTheSameFilesInASongFolder) {
    ITunes client;
    // The client's layout must equal the one BuildEntry is given below, or the two kinds of entry
    // would not line up.
    client.SetFolderLayout(EntryLayout{});
    Loaded(client);
    client.SortEntries(true);
    ADirSongDir folder;
    const AString root = dir.Text("songs");
    ASSERT_EQ(folder.Open(&root, 0, CancelCallback()), 0);
    // Both lists are sorted ascending so that index i names the same file on each side.
    folder.Sort(1);
    ASSERT_EQ(client.GetSongCount(), folder.GetCount());
    for (int i = 0; i < folder.GetCount(); ++i) {
        // The ids are stripped before the entries are compared.
        EXPECT_EQ(EntryWithoutId(client.GetSongAt(i)->BuildEntry(EntryLayout{}, false)),
                  EntryWithoutId(*folder.GetEntry(i)));
    }
}

TEST_F(ITunesTest, FindingByEntryWorksInEitherDirectionOfTheSort) {
    ITunes client;
    Loaded(client);
    for (const bool ascending : {true, false}) {
        client.SortEntries(ascending);
        for (int i = 0; i < client.GetSongCount(); ++i) {
            ITunesSong* song = client.GetSongAt(i);
            // Passing true to BuildEntry gives the full entry, the form FindSongByEntry takes.
            const AString entry = song->BuildEntry(client.GetFolderLayout(), true);
            EXPECT_EQ(client.FindSongByEntry(entry), song) << entry.ToUtf8();
            // The entry without its first character still finds the same song.
            EXPECT_EQ(client.FindSongByEntry(entry.Mid(1)), song);
        }
        // An entry naming no known song gives null in both sort directions.
        EXPECT_EQ(client.FindSongByEntry(AString("\\Nobody\\Nothing?1")), nullptr);
    }
}

TEST_F(ITunesTest, APlayListNameLoadsThatPlayListAloneAndAnUnknownNameIsAnError) {
    // The playlist lists two of the five songs.
    MakePlayList(u"Rock", {five, ubung});
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ASSERT_EQ(client.Reload(true, AString("Rock"), nullptr, CancelCallback(), nullptr), 0);
    EXPECT_EQ(client.GetSongCount(), 2);
    EXPECT_EQ(client.GetLibraryName(), "Rock");
    ASSERT_EQ(client.GetPlayListCount(), 1);
    EXPECT_EQ(client.GetPlayList(0)->GetSongCount(), 2);
    // Loading one playlist does not change the process-wide library name.
    EXPECT_EQ(GetLibraryPlayListName(), "Library");
    // Names match case-sensitively, so "rock" fails; "Library" is refused as a playlist name. Each
    // failed Reload leaves the client with no songs.
    for (const char* name : {"rock", "Nothing", "Library"}) {
        EXPECT_EQ(client.Reload(true, AString(name), nullptr, CancelCallback(), nullptr), kErrorInvalidPlayList)
            << name;
        EXPECT_EQ(client.GetSongCount(), 0);
    }
}

TEST_F(ITunesTest, APlayListLoadedAloneHoldsOneRecordForASongItNamesTwice) {
    // five is listed twice, so the playlist has three places but only two distinct songs.
    MakePlayList(u"Twice", {five, five, bjork});
    ITunes client;
    Loaded(client, AString("Twice"));
    EXPECT_EQ(client.GetSongCount(), 2);
    ASSERT_EQ(client.GetPlayListCount(), 1);
    ITunesPlayList& twice = *client.GetPlayList(0);
    ASSERT_EQ(twice.GetSongCount(), 3);
    // Both places point to the same record.
    EXPECT_EQ(twice.GetSong(0), twice.GetSong(1));
    // That record carries three bindings, as in a master-list load.
    EXPECT_EQ(twice.GetSong(0)->GetTrackCount(), 3);
}

TEST_F(ITunesTest, APlayListHoldingASongTwiceHoldsOneRecordAtTwoPlaces) {
    MakePlayList(u"Twice", {five, five, bjork});
    ITunes client;
    Loaded(client);
    ASSERT_EQ(client.GetPlayListCount(), 1);
    ITunesPlayList& twice = *client.GetPlayList(0);
    ASSERT_EQ(twice.GetSongCount(), 3);
    EXPECT_EQ(twice.GetSong(0), twice.GetSong(1));
    EXPECT_EQ(twice.GetSong(0)->GetTrackCount(), 3); // the library's binding and one per place
    // The duplicate adds no record: the master list still counts five.
    EXPECT_EQ(client.GetSongCount(), 5);
}

TEST_F(ITunesTest, FiltersLeaveSongsOut) {
    SongFilters filters;
    // Each filter lists its values between colons; kDropListed removes songs whose type or artist
    // is listed, here the m4a episode and the song by Some Artist.
    filters.types = {SongFilter::kDropListed, AString(), AString(":m4a:")};
    filters.artist = {SongFilter::kDropListed, AString(), AString(":Some Artist:")};
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ASSERT_EQ(client.Reload(false, AString(), &filters, CancelCallback(), nullptr), 0);
    std::set<std::string> paths;
    for (const auto& [path, song] : SongsByPath(client))
        paths.insert(path);
    // Only the three songs matching neither list remain.
    EXPECT_EQ(paths, (std::set<std::string>{bjork, ubung, untagged}));
}

TEST_F(ITunesTest, TheLoadShowsItsProgressAndStopsWhenCancelled) {
    RecordingStatusView status;
    AProgress progress;
    progress.SetStatus(&status);
    progress.Start();
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ASSERT_EQ(client.Reload(false, AString(), nullptr, CancelCallback(), &progress), 0);
    // line2 shows songs done over songs in total.
    EXPECT_EQ(status.line2, "5 / 5");
    EXPECT_NE(progress.PendingLog().Find("Loading iTunes Master List Done!"), -1);

    int asked = 0;
    // The callback returns 1 on its third call. Trace: calls 1 and 2 return 0, call 3 cancels, so
    // the status stops at "2 / 5".
    EXPECT_EQ(client.Reload(false, AString(), nullptr, [&asked] { return ++asked == 3 ? 1 : 0; }, &progress),
              kUserCancel);
    // A cancelled reload leaves no songs behind.
    EXPECT_EQ(client.GetSongCount(), 0);
    EXPECT_EQ(status.line2, "2 / 5");
}

TEST_F(ITunesTest, AnAddedFileCarriesThePlayDataOfItsKeyAndLastsInTheLibraryFile) {
    const std::string added = PutSong("v23_unsync.mp3", "Pop/unsync.mp3");
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ITunesSong* song = nullptr;
    // The key's fields give a played count of 3, a played date of 0_0 and a rating of 60; "*"
    // leaves the text fields as they are.
    const AString key("/3/0_0/60/*/*");
    ASSERT_EQ(client.AddFile(AString(added), &key, song), 0);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(client.FindSong(static_cast<int32_t>(song->GetDatabaseID())), song);
    EXPECT_EQ(song->GetPlayedCount(), 3u);
    EXPECT_EQ(song->GetRating(), 60u);
    EXPECT_EQ(song->GetPlayedDate(), 0u);
    EXPECT_EQ(song->GetPath(), AString(added));

    // A second program instance sees the same values and database id, so the add reached the
    // library itself.
    const auto other = OtherProgram();
    const ITunesTrackValues track = TrackIn(*other, added);
    EXPECT_EQ(track.playedCount, 3);
    EXPECT_EQ(track.rating, 60);
    EXPECT_EQ(track.played, 0.0);
    // "*" left the comment empty.
    EXPECT_TRUE(track.comment.IsEmpty());
    EXPECT_EQ(track.ids.databaseID, static_cast<int32_t>(song->GetDatabaseID()));
}

TEST_F(ITunesTest, AddingAFileTheLibraryHoldsGivesItsSong) {
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ITunesSong* song = nullptr;
    // Not loaded: the song is read from the library.
    EXPECT_EQ(client.AddFile(AString(bjork), nullptr, song), kErrorDuplicate);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetPath(), AString(bjork));
    EXPECT_EQ(client.GetSongCount(), 1);
    ITunesSong* again = nullptr;
    // A second add returns the same record and adds no other.
    EXPECT_EQ(client.AddFile(AString(bjork), nullptr, again), kErrorDuplicate);
    EXPECT_EQ(again, song);
    EXPECT_EQ(client.GetSongCount(), 1);
}

TEST_F(ITunesTest, ARawAacSongIsAddedAndAFileThatIsNoSongSaysSo) {
    const std::string aac = PutSong("adts_ffmpeg.aac", "Jazz/adts.aac");
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ITunesSong* song = nullptr;
    ASSERT_EQ(client.AddFile(AString(aac), nullptr, song), 0);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FieldsOf(*song).substr(0, 35), "AAC Title|AAC Album|AAC Artist|Jazz");
    // Duration and bit rate are read from the application's track, not from the client's record.
    EXPECT_EQ(TrackInLibrary(aac).duration, 2);
    EXPECT_EQ(TrackInLibrary(aac).bitRate, 24);

    // The application makes no track of a file it cannot read: that is no duplicate.
    for (const char* name : {"noise.aac", "sound.wav"}) {
        const std::string path = dir.File(std::string("songs/") + name);
        // 300 bytes of 'x' form no readable audio, so the application makes no track.
        WriteText(path, std::string(300, 'x'));
        ITunesSong* none = nullptr;
        // kErrorFileType is returned and the out pointer stays null.
        EXPECT_EQ(client.AddFile(AString(path), nullptr, none), kErrorFileType) << name;
        EXPECT_EQ(none, nullptr);
    }
}

TEST_F(ITunesTest, AddFileErrors) {
    ITunes client;
    ITunesSong* song = nullptr;
    const std::string fresh = PutSong("v23_unsync.mp3", "Pop/unsync.mp3");
    // The connection is checked before the path: a valid file still fails while unconnected.
    EXPECT_EQ(client.AddFile(AString(fresh), nullptr, song), kErrorNotConnected);
    ASSERT_EQ(client.Connect(), 0);
    EXPECT_EQ(client.AddFile(AString(), nullptr, song), kErrorInvalidPath);
    EXPECT_EQ(client.AddFile(dir.Text("songs/none.mp3"), nullptr, song), kErrorFileNotFound);
    // Three refusals exhaust the client's attempts; kErrorITunesRefused comes back and song is
    // reset to null.
    itunesapp::ITunesInstance::Running().RefuseAdds(3);
    EXPECT_EQ(client.AddFile(AString(fresh), nullptr, song), kErrorITunesRefused);
    EXPECT_EQ(song, nullptr);
    // Two refusals do not: the third attempt adds the file.
    itunesapp::ITunesInstance::Running().RefuseAdds(2);
    EXPECT_EQ(client.AddFile(AString(fresh), nullptr, song), 0);
    EXPECT_NE(song, nullptr);
}

TEST_F(ITunesTest, AddFilesGivesASongForEachSongFile) {
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    // The middle path is a picture, not a song.
    const std::vector<AString> paths = {AString(PutSong("v23_unsync.mp3", "Pop/unsync.mp3")),
                                        AString(PutSong("tiny.jpg", "Pop/cover.jpg")),
                                        AString(PutSong("mp4_64bit.m4a", "Jazz/wide.m4a"))};
    std::vector<ITunesSong*> songs;
    // The picture is skipped without failing the call, and the rest keep their order.
    ASSERT_EQ(client.AddFiles(paths, songs), 0);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]->GetPath(), paths[0]);
    EXPECT_EQ(songs[1]->GetPath(), paths[2]);
    EXPECT_EQ(client.GetSongCount(), 2);
}

// The bindings an add makes name the track by its real ids: they find it again after a reconnect.
TEST_F(ITunesTest, PlayDataIsWrittenBackThroughTheIdsOfTheBinding) {
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ITunesSong* song = nullptr;
    ASSERT_EQ(client.AddFile(AString(PutSong("v23_unsync.mp3", "Pop/unsync.mp3")), nullptr, song), 0);
    const auto id = static_cast<int32_t>(song->GetDatabaseID());
    // Reconnecting drops any live track handle; the update below must find the track by id alone.
    client.Disconnect();
    ASSERT_EQ(client.Connect(), 0);
    // The Unix time is turned into Mac time and then cast to int32 for the key text.
    const uint64_t played = UnixToMacTime(1300000000);
    const AString key = AString("/7/") + AString::FromInt(static_cast<int32_t>(played)) + "_0/80/Nice/Rock";
    // The third flag governs the rating: with it false the rating stays 0 although the key says
    // 80.
    ASSERT_EQ(client.UpdateSongInfo(id, key, {true, true, false, false, true}), 0);
    ITunesTrackValues track = TrackInLibrary(song->GetPath().ToUtf8());
    EXPECT_EQ(track.playedCount, 7);
    EXPECT_EQ(track.rating, 0);
    EXPECT_EQ(track.comment, "Nice");
    EXPECT_TRUE(track.equalizer.IsEmpty());
    // The application stores the played date as an OLE date converted from the Mac time.
    EXPECT_EQ(track.played, OleDateFromMacTime(played));

    // "*" leaves the text as it is; an empty key writes nothing.
    ASSERT_EQ(client.UpdateSongInfo(id, AString("/1/0_0/20/*/*"), {true, true, true, true, true}), 0);
    ASSERT_EQ(client.UpdateSongInfo(id, AString(), {true, true, true, true, true}), 0);
    track = TrackInLibrary(song->GetPath().ToUtf8());
    EXPECT_EQ(track.comment, "Nice");
    // The rating of 20 from the first call stands, since the empty key wrote nothing.
    EXPECT_EQ(track.rating, 20);

    // An id the library does not hold gives its own error.
    EXPECT_EQ(client.UpdateSongInfo(id + 1, key, {true, true, true, true, true}), kErrorITunesUpdateSongUnknown);
    // The application rejects a rating of 500, which surfaces as kErrorITunesCall.
    EXPECT_EQ(client.UpdateSongInfo(id, AString("/1/0_0/500/*/*"), {false, false, true, false, false}),
              kErrorITunesCall);
}

TEST_F(ITunesTest, ADeletedSongLeavesTheLibraryItsPlayListsAndTheIndex) {
    // five appears twice in Mix, once in between bjork's place.
    MakePlayList(u"Mix", {five, bjork, five});
    ITunes client;
    Loaded(client);
    client.SortEntries(true);
    ITunesSong* song = SongsByPath(client)[five];
    const auto id = static_cast<int32_t>(song->GetDatabaseID());
    // Finds the index of five in the sorted entries, so the slot can be checked after the delete.
    int entry = -1;
    for (int i = 0; i < client.GetSongCount(); ++i)
        entry = client.GetSongAt(i) == song ? i : entry;

    ASSERT_EQ(client.DeleteSong(id, true), 0);
    EXPECT_EQ(client.FindSong(id), nullptr);
    // The slot is left null rather than shifted, so other indexes stay valid.
    EXPECT_EQ(client.GetSongAt(entry), nullptr);
    // Both places of five leave Mix, leaving bjork alone.
    EXPECT_EQ(client.GetPlayList(0)->GetSongCount(), 1);
    // A second delete of the same id is reported as unknown.
    EXPECT_EQ(client.DeleteSong(id, true), kErrorITunesDeleteSongUnknown);
    // A fresh client reads four songs and a one-song Mix, so the delete reached the application.
    ITunes other;
    Loaded(other);
    EXPECT_EQ(other.GetSongCount(), 4);
    EXPECT_EQ(other.GetPlayList(0)->GetSongCount(), 1);
}

// A binding whose playlist does not list the song, or a listed song without a binding, ends nothing
// in a loop: each removal goes on to the end.
TEST_F(ITunesTest, StrayBindingsAndUnboundSongsEndNoRemoval) {
    MakePlayList(u"Mix", {five});
    ITunes client;
    Loaded(client);
    ITunesPlayList& mix = *client.GetPlayList(0);
    ITunesSong* stray = SongsByPath(client)[bjork];
    // The binding carries no ids and names Mix, which does not list bjork.
    auto binding = std::make_unique<ITunesTrackBinding>();
    binding->owner = &mix;
    binding->kind = ITunesTrackBinding::kPlayList;
    stray->AddTrack(std::move(binding));
    // Deleting with false still removes the record despite the stray binding.
    ASSERT_EQ(client.DeleteSong(static_cast<int32_t>(stray->GetDatabaseID()), false), 0);
    EXPECT_EQ(SongsByPath(client).size(), 4u);

    // ubung is listed in Mix locally but has no binding to it.
    mix.AddSong(SongsByPath(client)[ubung]);
    // The playlist goes away and the songs stay at four.
    ASSERT_EQ(client.DeletePlayList(0, true), 0);
    EXPECT_EQ(client.GetPlayListCount(), 0);
    EXPECT_EQ(SongsByPath(client).size(), 4u);
    // The application also holds no playlist afterwards.
    ASSERT_EQ(client.LoadPlayLists(true), 0);
    EXPECT_EQ(client.GetPlayListCount(), 0);
}

TEST_F(ITunesTest, ASavedClientLoadsBackUnboundWithItsPlayListsAndLayout) {
    MakePlayList(u"Mix", {five, bjork, five});
    ITunes client;
    // The layout saved here differs in each field from the one the loading client starts with.
    client.SetFolderLayout({.genre = 1, .album = 0, .track = 1, .type = 1, .option = 0});
    Loaded(client);
    AMemFile saved;
    ASSERT_EQ(client.Serialize(saved), 0);

    ITunes loaded;
    // The option of 7 survives the load because it is not saved.
    loaded.SetFolderLayout({.genre = 0, .album = 1, .track = 0, .type = 0, .option = 7});
    AMemFile reader(saved.GetBuffer(), saved.GetSize());
    ASSERT_EQ(loaded.Load(reader), 0);
    // A loaded client is not connected.
    EXPECT_FALSE(loaded.IsConnected());
    EXPECT_EQ(loaded.GetSongCount(), 5);
    // The saved words come back; the track level and the fifth word are not saved.
    EXPECT_EQ(loaded.GetFolderLayout().genre, 1u);
    EXPECT_EQ(loaded.GetFolderLayout().album, 0u);
    EXPECT_EQ(loaded.GetFolderLayout().type, 1u);
    EXPECT_EQ(loaded.GetFolderLayout().track, 0u);
    EXPECT_EQ(loaded.GetFolderLayout().option, 7u);
    ASSERT_EQ(loaded.GetPlayListCount(), 1);
    const ITunesPlayList& mix = *loaded.GetPlayList(0);
    ASSERT_EQ(mix.GetSongCount(), 3);
    EXPECT_EQ(mix.GetSong(0), mix.GetSong(2));
    EXPECT_EQ(FieldsOf(*mix.GetSong(1)), FieldsOf(*SongsByPath(client)[bjork]));
    // Bindings come back without a live track handle.
    EXPECT_EQ(mix.GetSong(0)->GetTrack(0)->track, nullptr);
    AMemFile again;
    // Saving the loaded client gives the same bytes as the first save.
    ASSERT_EQ(loaded.Serialize(again), 0);
    EXPECT_EQ(std::vector<uint8_t>(again.GetBuffer(), again.GetBuffer() + again.GetSize()),
              std::vector<uint8_t>(saved.GetBuffer(), saved.GetBuffer() + saved.GetSize()));

    // A song that cannot be found by its ids stays where it is.
    EXPECT_EQ(loaded.DeleteSong(static_cast<int32_t>(mix.GetSong(1)->GetDatabaseID()), true), kErrorITunesCall);
    EXPECT_EQ(loaded.GetSongCount(), 5);
}

// countAt is 4 + 4 + 2 + 2 + 14 = 26, where the low byte of the song count, 5, is found.
TEST_F(ITunesTest, ASavedClientWithFalseCountsFailsWithoutReadingMore) {
    ITunes client;
    Loaded(client);
    AMemFile saved;
    ASSERT_EQ(client.Serialize(saved), 0);
    std::vector<uint8_t> bytes(saved.GetBuffer(), saved.GetBuffer() + saved.GetSize());
    const size_t countAt = 4 + 4 + 2 + 2 + 2 * 7; // version, then "Library" as a string record
    ASSERT_EQ(bytes[countAt], 5);
    // Setting the count's top byte to 0x7F makes the count far larger than the songs present.
    bytes[countAt + 3] = 0x7F;
    ITunes loaded;
    AMemFile tooFewSongs(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(loaded.Load(tooFewSongs), kErrorVersion); // the playlist count is no song
    // A failed load leaves no songs.
    EXPECT_EQ(loaded.GetSongCount(), 0);
    // Cutting the buffer right after the count gives kErrorEndOfStream.
    AMemFile cut(bytes.data(), static_cast<uint32_t>(countAt + 4));
    EXPECT_EQ(loaded.Load(cut), kErrorEndOfStream);
    // A changed first byte gives kErrorVersion.
    bytes[0] = 1;
    AMemFile wrongVersion(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(loaded.Load(wrongVersion), kErrorVersion);
}

TEST_F(ITunesTest, PlayListsAreMadeRenamedAndDeleted) {
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ITunesPlayList* made = nullptr;
    // The out pointer gives the new record, used below to rename it.
    ASSERT_EQ(client.CreatePlayList(AString("Made"), &made), 0);
    ASSERT_EQ(client.CreatePlayList(AString("Second")), 0);
    ASSERT_EQ(made->SetName(AString("Renamed"), 1), 0);
    ITunes other;
    // A second client lists the playlists without calling Connect.
    ASSERT_EQ(other.LoadPlayLists(false), 0);
    ASSERT_EQ(other.GetPlayListCount(), 2);
    AString name;
    other.GetPlayList(0)->GetName(name, 1);
    EXPECT_EQ(name, "Renamed");
    // The renamed playlist keeps its id.
    EXPECT_EQ(other.GetPlayList(0)->GetID(), made->GetID());

    // Index 2 is past the two playlists.
    EXPECT_EQ(client.DeletePlayList(2, true), kErrorInvalidElement);
    EXPECT_EQ(client.DeletePlayList(0, true), 0);
    EXPECT_EQ(client.GetPlayListCount(), 1);
    EXPECT_EQ(client.DeletePlayListByName(AString("Nothing")), kErrorITunesCall);
    // The library itself cannot be deleted as a playlist.
    EXPECT_EQ(client.DeletePlayListByName(AString("Library")), kErrorITunesCall);
    EXPECT_EQ(client.DeletePlayListByName(AString("Second")), 0);
    EXPECT_EQ(client.GetPlayListCount(), 1); // the records stay as they were
    ASSERT_EQ(other.LoadPlayLists(false), 0);
    // Both playlists are gone from the application.
    EXPECT_EQ(other.GetPlayListCount(), 0);
}

TEST_F(ITunesTest, LoadingPlayListsKeepsTheSongsOnlyWhenAsked) {
    MakePlayList(u"Mix", {five});
    ITunes client;
    Loaded(client);
    // true keeps the loaded songs but the reloaded playlist lists none of them.
    ASSERT_EQ(client.LoadPlayLists(true), 0);
    EXPECT_EQ(client.GetSongCount(), 5);
    ASSERT_EQ(client.GetPlayListCount(), 1);
    EXPECT_EQ(client.GetPlayList(0)->GetSongCount(), 0);
    ASSERT_EQ(client.LoadPlayLists(false), 0);
    // false clears the songs while the playlist stays.
    EXPECT_EQ(client.GetSongCount(), 0);
    EXPECT_EQ(client.GetPlayListCount(), 1);
}

TEST_F(ITunesTest, ChangesAndQuittingReachTheEventTarget) {
    RecordingEventTarget target;
    // Changes and quits go to the target given at construction.
    ITunes client(&target);
    ASSERT_EQ(client.Connect(), 0);
    ITunesSong* song = nullptr;
    ASSERT_EQ(client.AddFile(AString(PutSong("v23_unsync.mp3", "Pop/unsync.mp3")), nullptr, song), 0);
    std::vector<ITunesDatabaseChange> changes = target.Changes();
    ASSERT_FALSE(changes.empty());
    const auto id = static_cast<int32_t>(song->GetDatabaseID());
    bool reported = false;
    for (const ITunesDatabaseChange& change : changes) {
        for (const itunesapp::ObjectIDs& changed : change.changed)
            reported = reported || (changed.trackID == id && changed.databaseID == id);
    }
    EXPECT_TRUE(reported);

    // After the target refuses, the delete adds no change to its record.
    target.refuse = true;
    ASSERT_EQ(client.DeleteSong(id, true), 0);
    EXPECT_EQ(target.Changes().size(), changes.size());
    itunesapp::ITunesInstance::Running().Quit();
    // A quit reaches the target once and drops the client's connection.
    EXPECT_EQ(target.Quits(), 1);
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(ITunesTest, AClientWithoutTargetHearsNothing) {
    RecordingEventTarget target;
    {
        ITunes client(&target);
        ASSERT_EQ(client.Connect(), 0);
    }
    ITunes quiet;
    ASSERT_EQ(quiet.Connect(), 0);
    ASSERT_EQ(quiet.CreatePlayList(AString("Made")), 0);
    itunesapp::ITunesInstance::Running().Quit();
    // Neither the new playlist nor the quit reaches the old target.
    EXPECT_TRUE(target.Changes().empty());
    EXPECT_EQ(target.Quits(), 0);
}

TEST_F(ITunesTest, TheConnectionFollowsTheApplication) {
    ITunes client;
    // A busy application refuses a new connection.
    itunesapp::ITunesInstance::Running().SetBusy(true);
    EXPECT_EQ(client.Connect(), kErrorITunesBusy);
    EXPECT_FALSE(client.IsConnected());
    itunesapp::ITunesInstance::Running().SetBusy(false);
    ASSERT_EQ(client.Connect(), 0);
    itunesapp::ITunesInstance::Running().SetBusy(true);
    // A connection that is already live is kept even while the application is busy.
    EXPECT_EQ(client.Connect(), 0); // a live connection is kept
    itunesapp::ITunesInstance::Running().SetBusy(false);
    int version = 0;
    EXPECT_EQ(client.GetVersionNumber(version), 0);
    // 921 is what VersionNumberOf gives for "9.2.1".
    EXPECT_EQ(version, 921);
    AString name;
    EXPECT_EQ(client.GetName(name, true), 0);
    EXPECT_EQ(name, "Library");

    itunesapp::ITunesInstance::Running().Quit();
    EXPECT_FALSE(client.IsConnected());
    // After the quit, calls needing the connection report kErrorNotConnected.
    EXPECT_EQ(client.Reload(false, AString(), nullptr, CancelCallback(), nullptr), kErrorNotConnected);
    EXPECT_EQ(client.GetVersionNumber(version), kErrorNotConnected);
    ASSERT_EQ(client.Connect(), 0);
    EXPECT_EQ(client.Reload(false, AString(), nullptr, CancelCallback(), nullptr), 0);
    EXPECT_EQ(client.GetSongCount(), 5);
}

TEST_F(ITunesTest, TheStartUpWiringReadsSongFilesWithOurTagReader) {
    // The installed services let the client read tags with the program's own reader.
    InstallITunesServices();
    ITunes client;
    ASSERT_EQ(client.Connect(), 0);
    ITunesSong* song = nullptr;
    ASSERT_EQ(client.AddFile(AString(PutSong("id3v1_only.mp3", "Other/renamed.mp3")), nullptr, song), 0);
    AString name;
    song->GetName(name, 0);
    // The title comes from the file's tag, not from its renamed file name.
    EXPECT_EQ(name, "Five");
    EXPECT_EQ(GetLibraryPlayListName(), "Library");
}

TEST(ITunesVersion, ThreeRoundsOfTheLeadingNumber) {
    // Each text maps to the number listed: "8" gives 888, "9.0" gives 900 and a non-number gives
    // 0.
    const std::pair<const char*, int> cases[] = {{"7.6.2.9", 762}, {"10.1.2", 1012}, {"9.0", 900},
                                                 {"8", 888},       {"9.2.1", 921},   {"x", 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ITunes::VersionNumberOf(AString(text)), number) << text;
}

TEST(ITunesEntryID, TheNumberAfterTheLastQuestionMark) {
    // Only the digits after the last '?' count; a text without '?' is read whole, and one without
    // a number gives 0.
    EXPECT_EQ(ITunes::DatabaseIDOfEntry(AString("\\A?b\\Title\\mp3?1234")), 1234);
    EXPECT_EQ(ITunes::DatabaseIDOfEntry(AString("77")), 77);
    EXPECT_EQ(ITunes::DatabaseIDOfEntry(AString("\\A\\Title")), 0);
}

TEST(ITunesName, WithoutRefreshAFreshClientGivesTheProcesssLibraryName) {
    ITunes client;
    AString name;
    // An unconnected client with refresh false answers with the process's library name.
    EXPECT_EQ(client.GetName(name, false), 0);
    EXPECT_EQ(name, GetLibraryPlayListName());
}

} // namespace

namespace {

// The fixture adds no songs, so each test writes the library file itself.
class UnreadableLibraryTest : public TunesLibraryFixture {};

} // namespace

TEST_F(UnreadableLibraryTest, ADamagedLibraryFileIsNamedNotTakenForACommunicationError) {
    // The text breaks off inside the Tracks dictionary.
    WriteLibraryText("<plist><dict><key>Tracks</key><dict><key>1</key>");
    ITunes client;
    EXPECT_EQ(client.Connect(), kErrorLibraryUnreadable);
    const std::string file = dir.File("Music/iTunes/iTunes Music Library.xml");
    // The problem text begins with the library file's path and ": ".
    EXPECT_EQ(client.LibraryProblem().ToUtf8().rfind(file + ": ", 0), 0u) << client.LibraryProblem().ToUtf8();
    AString text("Error");
    // GetErrorText appends the error's text after the prefix passed in.
    EXPECT_EQ(GetErrorText(text, kErrorLibraryUnreadable), "Error: The iTunes library file cannot be read.");
}

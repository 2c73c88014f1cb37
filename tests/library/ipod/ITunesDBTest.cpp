// The iPod database object: reading a drive in both modes, its queries, entry texts, adding and removing
// tracks, and its record form.
#include "library/ipod/ITunesDB.h"

#include "DatabaseBytes.h"
#include "PodDrive.h"
#include "foundation/AFileList.h"
#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/AudioDataSize.h"
#include "library/entries/EntryText.h"
#include "library/entries/FileNameRule.h"
#include "library/entries/SongFilters.h"
#include "library/ipod/ITunesDBPlayList.h"
#include "library/ipod/ITunesDBTrack.h"
#include "library/ipod/ITunesDBTrackList.h"
#include "library/ipod/PodSongInfo.h"
#include "library/itunes/ITunesSong.h"
#include "platform/files/NativeFiles.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"
#include "support/TextRecordingProgress.h"

#include <ctime>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a song description in which the title also serves as the display name. The extension is
// cut from the path, so the default path gives "mp3". Size 1234, duration 200, bit rate 192 and
// track number 3 are fixed for every song, so tests that need other values set them afterwards.
PodSongInfo Song(const char* title, const char* artist = "Artist", const char* album = "Album",
                 const char* genre = "Rock", const char* path = "iPod_Control/Music/F00/SONG.mp3") {
    PodSongInfo song;
    song.title = song.displayName = title;
    song.artist = artist;
    song.album = album;
    song.genre = genre;
    song.path = path;
    AString extension;
    song.path.GetExtension(extension);
    song.extension = extension;
    song.fileSize = 1234;
    song.duration = 200;
    song.bitRate = 192;
    song.trackNumber = 3;
    return song;
}

// Adds with the third argument true, so a track is made. A refusal is recorded with EXPECT rather
// than ASSERT, so the calling test goes on, and the returned pointer is then whatever AddTrack
// left in it, starting from null.
ITunesDBTrack* Add(ITunesDB& db, const PodSongInfo& song) {
    ITunesDBTrack* track = nullptr;
    EXPECT_EQ(0, db.AddTrack(song, &track, true));
    return track;
}

// Collects titles in the playlist's item order through each item's track. Every item is assumed to
// point at a track.
std::vector<AString> Titles(const ITunesDBPlayList& playList) {
    std::vector<AString> titles;
    for (int i = 0; i < playList.GetItemCount(); ++i)
        titles.push_back(playList.GetItem(i).GetTrack()->GetTitle());
    return titles;
}

// Builds the entry text under kInitialFolderLayout with the handle part requested. Tests append a
// digit to this text to get a handle that names no live track.
AString EntryWithHandle(ITunesDBTrack& track) {
    return track.BuildEntry(kInitialFolderLayout, AString(), true);
}

// The libgpod database on an iPod folder, read with its playlists.
class GpodDatabase : public ::testing::Test {
protected:
    // Reads the fixture drive in library mode, with no filters and no progress. ASSERT ends the
    // test at once if the read fails, so no test body runs on a half-read database.
    void SetUp() override {
        const AString root = m_drive.Root();
        ASSERT_EQ(0, m_db.ReadLibrary(&root, true, nullptr, nullptr));
    }

    // Sorts the entries before every lookup because FindTrack searches the sorted entries. A track
    // added or retitled since the last sort would otherwise be missed. Returns null when nothing
    // matches.
    ITunesDBTrack* Find(const char* entry) {
        m_db.SortEntries(true, nullptr);
        ITunesDBTrack* track = nullptr;
        m_db.FindTrack(&track, AString(entry), false);
        return track;
    }

    // Declared before m_db, so the drive and its files exist before the database object is made
    // and are still there when it is destroyed.
    PodDrive m_drive{FixtureBytes("ipod/gpod-three-tracks.itdb")};
    ITunesDB m_db;
};

} // namespace

// Library reading reports one line per song, then one start and one done line per playlist. Only
// the first six texts and the last are pinned, so the lines for playlists in between may vary.
TEST(ITunesDB, ReadingReportsEveryTrackAndPlaylist) {
    PodDrive drive(FixtureBytes("ipod/gpod-three-tracks.itdb"));
    ITunesDB db;
    TextRecordingProgress progress;
    const AString root = drive.Root();
    ASSERT_EQ(0, db.ReadLibrary(&root, true, nullptr, &progress));
    const std::vector<AString> expected = {
        AString("Reading Library from iPod Database..."),    AString("Loading iPod Song Data... 1 of 3"),
        AString("Loading iPod Song Data... 2 of 3"),         AString("Loading iPod Song Data... 3 of 3"),
        AString("Reading Library from iPod Database Done!"), AString("Reading Playlist My iPod..."),
    };
    // Makes sure there are more texts than expected before slicing the first six, so the iterator
    // arithmetic below stays in range.
    ASSERT_LT(expected.size(), progress.texts.size());
    EXPECT_EQ(expected,
              std::vector<AString>(progress.texts.begin(), progress.texts.begin() + expected.size()));
    EXPECT_EQ(AString("Reading Playlist Favourites Done!"), progress.texts.back());
}

// GetPlayList takes two indexes: a first of 1 answers null, since only one list is counted. In the
// second argument, 2 and 3 both answer and 4 does not.
TEST_F(GpodDatabase, AnswersTracksNameAndPlaylists) {
    EXPECT_EQ(3, m_db.GetSongCount());
    AString name;
    ASSERT_EQ(0, m_db.GetPodName(name));
    EXPECT_EQ(AString("My iPod"), name);
    EXPECT_EQ(1, m_db.GetPlayListCount());
    ASSERT_NE(nullptr, m_db.GetPlayList(0, 2));
    ASSERT_EQ(0, m_db.GetPlayList(0, 2)->GetName(name));
    EXPECT_EQ(AString("Favourites"), name);
    // Asked with 3, the same first list yields the two favourite titles in playlist order.
    EXPECT_EQ((std::vector<AString>{AString("Song (Live)"), AString("Zeta")}),
              Titles(*m_db.GetPlayList(0, 3)));
    EXPECT_EQ(nullptr, m_db.GetPlayList(1, 2));
    EXPECT_EQ(nullptr, m_db.GetPlayList(0, 4));

    // Under the initial layout an entry is artist, album and title, each after a backslash.
    const ITunesDBTrack* zeta = Find("\\Artist\\Album\\Zeta");
    ASSERT_NE(nullptr, zeta);
    // The stored path begins with a slash and uses forward slashes.
    EXPECT_EQ(AString("/iPod_Control/Music/F00/ZETA.mp3"), zeta->GetPath());
    EXPECT_EQ(128u, zeta->GetBitRate());
    EXPECT_EQ(61u, zeta->GetDurationSeconds());
    EXPECT_EQ(AString("Rock"), zeta->GetGenre());
}

// Saving an unchanged read must keep every data set. Reading the saved file back and saving again
// must give identical bytes, so nothing drifts over repeated round trips.
TEST_F(GpodDatabase, SavedDatabaseReadsTheSameAndSavesToTheSameBytes) {
    ASSERT_EQ(0, m_db.Save(nullptr));
    const std::vector<uint8_t> first = ReadBytes(m_drive.DatabaseFile());
    // Only the values written are pinned here: 8 at offset 20 and 19 at offset 16.
    EXPECT_EQ(8u, dbbytes::Get32(first, 20)); // every data set libgpod wrote is kept
    EXPECT_EQ(19u, dbbytes::Get32(first, 16));

    ITunesDB again;
    const AString root = m_drive.Root();
    ASSERT_EQ(0, again.ReadLibrary(&root, true, nullptr, nullptr));
    EXPECT_EQ(3, again.GetSongCount());
    EXPECT_EQ(Titles(*m_db.GetPlayList(0, 2)), Titles(*again.GetPlayList(0, 2)));
    // The master playlist of the first playlist list must also survive the round trip in order.
    EXPECT_EQ(Titles(*m_db.GetRoot().GetPlayListLists()[0]->GetMaster()),
              Titles(*again.GetRoot().GetPlayListLists()[0]->GetMaster()));
    ASSERT_EQ(0, again.Save(nullptr));
    EXPECT_EQ(first, ReadBytes(m_drive.DatabaseFile()));
}

// A path given with backslashes is accepted. The new track is appended as item 3 to the master of
// every playlist list, while an ordinary playlist such as Favourites keeps its two items.
TEST_F(GpodDatabase, AddedTrackJoinsBothMasterPlaylists) {
    ITunesDBTrack* added =
        Add(m_db, Song("New", "Artist", "Album", "Rock", "iPod_Control\\Music\\F09\\NEWW.mp3"));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(4, m_db.GetSongCount());
    for (ITunesDBPlayListList* list : m_db.GetRoot().GetPlayListLists()) {
        const ITunesDBPlayList* master = list->GetMaster();
        ASSERT_EQ(4, master->GetItemCount());
        EXPECT_EQ(added, master->GetItem(3).GetTrack());
    }
    EXPECT_EQ(2, m_db.GetPlayList(0, 2)->GetItemCount());
}

// Removing by entry text with a handle drops the track from the track list, from both views of the
// favourites and from each master, which goes from 3 to 2 items.
TEST_F(GpodDatabase, RemovedTrackLeavesEveryPlaylist) {
    ITunesDBTrack* zeta = Find("\\Artist\\Album\\Zeta");
    ASSERT_NE(nullptr, zeta);
    m_db.RemoveTrack(EntryWithHandle(*zeta));
    EXPECT_EQ(2, m_db.GetRoot().GetTrackList()->GetCount());
    EXPECT_EQ((std::vector<AString>{AString("Song (Live)")}), Titles(*m_db.GetPlayList(0, 2)));
    EXPECT_EQ((std::vector<AString>{AString("Song (Live)")}), Titles(*m_db.GetPlayList(0, 3)));
    for (ITunesDBPlayListList* list : m_db.GetRoot().GetPlayListLists())
        EXPECT_EQ(2, list->GetMaster()->GetItemCount());
    // A handle that names no live track changes nothing.
    m_db.RemoveTrack(EntryWithHandle(*Find("\\Artist\\Album\\Alpha")) + "0");
    EXPECT_EQ(2, m_db.GetRoot().GetTrackList()->GetCount());
}

// A song matching Zeta up to case and path is refused whether or not a track would be made, and
// the out pointer stays null. With create false a new title is accepted, yet nothing is made and
// the count stays 3.
TEST_F(GpodDatabase, DuplicateIsRefusedWithOrWithoutCreate) {
    PodSongInfo zeta = Song("Zeta", "artist", "ALBUM", "rock", "iPod_Control/Music/F05/OTHR.MP3");
    ITunesDBTrack* track = nullptr;
    EXPECT_EQ(kErrorDuplicate, m_db.AddTrack(zeta, &track, false));
    EXPECT_EQ(kErrorDuplicate, m_db.AddTrack(zeta, &track, true));
    EXPECT_EQ(nullptr, track);
    EXPECT_EQ(0, m_db.AddTrack(Song("Zeta 2"), &track, false));
    EXPECT_EQ(nullptr, track);
    EXPECT_EQ(3, m_db.GetSongCount());
}

// The check before each copy: every field counts, each without blanks at its ends and without case
// (A to Z only), and nothing else about the song does.
TEST_F(GpodDatabase, DuplicateCheckComparesEveryFieldTrimmedAndWithoutCase) {
    // One probe song and the code AddTrack must answer for it.
    struct Case {
        PodSongInfo song;
        int expected;
    };
    // Blanks and A to Z case are ignored in every field, and another folder and file name still
    // count as a duplicate. A different extension (m4a), one changed letter in artist, album or
    // genre, or an empty genre each makes the song new.
    const Case cases[] = {
        {Song("Zeta"), kErrorDuplicate},
        {Song(" Zeta\t", " ARTIST ", "album ", " ROCK", "iPod_Control/Music/F09/X.MP3"), kErrorDuplicate},
        {Song("Zeta", "Artist", "Album", "Rock", "iPod_Control/Music/F00/ZETA.m4a"), 0},
        {Song("Zeta", "Artists"), 0},
        {Song("Zeta", "Artist", "Albun"), 0},
        {Song("Zeta", "Artist", "Album", "Roc"), 0},
        {Song("Zeta", "Artist", "Album", ""), 0},
    };
    // Each probe uses create false, so the database stays as read and every case is judged against
    // the same three tracks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song.artist.ToUtf8() + "/" + c.song.album.ToUtf8() + "/" + c.song.genre.ToUtf8() + "/" +
                     c.song.path.ToUtf8());
        EXPECT_EQ(c.expected, m_db.AddTrack(c.song, nullptr, false));
    }
    // Beyond A to Z, case counts.
    PodSongInfo accented = Song("Zeta", "Artist\xC3\xA9");
    ASSERT_EQ(0, m_db.AddTrack(accented, nullptr, true));
    EXPECT_EQ(kErrorDuplicate, m_db.AddTrack(Song("Zeta", "ARTIST\xC3\xA9"), nullptr, false));
    EXPECT_EQ(0, m_db.AddTrack(Song("Zeta", "Artist\xC3\x89"), nullptr, false));
}

// The check looks a track up by its title as it stands: an old title and a removed track are no
// duplicate, a new title and a track added later are.
TEST_F(GpodDatabase, DuplicateCheckFollowsRetitlesRemovalsAndAdds) {
    // Retitling through the list keeps its title lookup current, so the old title stops matching
    // and the new one matches.
    ITunesDBTrackList& tracks = *m_db.GetRoot().GetTrackList();
    ITunesDBTrack* zeta = Find("\\Artist\\Album\\Zeta");
    ASSERT_NE(nullptr, zeta);
    tracks.SetTitle(*zeta, AString("Omega"));
    EXPECT_EQ(0, m_db.AddTrack(Song("Zeta"), nullptr, false));
    EXPECT_EQ(kErrorDuplicate, m_db.AddTrack(Song("Omega", "ARTIST"), nullptr, false));
    // After removal the old track's title no longer blocks an add.
    m_db.RemoveTrack(EntryWithHandle(*zeta));
    EXPECT_EQ(0, m_db.AddTrack(Song("Omega"), nullptr, false));
    // A track added later is found by the check at once, without a new sort.
    ITunesDBTrack* added = Add(m_db, Song("Zeta"));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(kErrorDuplicate, m_db.AddTrack(Song("Zeta", "ARTIST"), nullptr, false));
    // A track retitled behind the list's back still leaves it whole.
    added->SetTitle(AString("Delta"));
    m_db.RemoveTrack(EntryWithHandle(*added));
    EXPECT_EQ(0, m_db.AddTrack(Song("Zeta"), nullptr, false));
    EXPECT_EQ(2, tracks.GetCount());
}

// The lookup matches tags without case (ARTIST against Artist) together with the file size. It
// returns 1 and the stored path when the fixture's Zeta has size 1000, and 0 once the size is
// 1001.
TEST_F(GpodDatabase, FindsThePathOfASongBySizeAndTags) {
    ITunesSong song;
    song.SetName(AString("Zeta"), 0);
    song.SetArtist(AString("ARTIST"), 0);
    song.SetAlbum(AString("Album"), 0);
    song.SetGenre(AString("Rock"), 0);
    song.SetSize(1000);
    AString path;
    ASSERT_EQ(1, m_db.FindPathForSong(song, path));
    EXPECT_EQ(AString("/iPod_Control/Music/F00/ZETA.mp3"), path);
    song.SetSize(1001);
    EXPECT_EQ(0, m_db.FindPathForSong(song, path));
}

// The fixture track "Song (Live)" has no artist, album or genre. Its entry uses the audio data
// size of its file in the artist place, and an empty level is written as "*", as with the untitled
// track found by "\Artist\Album\*". The parent folder is made before F02 so the file can be
// written.
TEST_F(GpodDatabase, TrackWithoutArtistAlbumAndGenreIsNamedByItsAudioSize) {
    ASSERT_TRUE(nativefiles::MakeDirectory(m_drive.File("iPod_Control/Music")));
    ASSERT_TRUE(nativefiles::MakeDirectory(m_drive.File("iPod_Control/Music/F02")));
    const std::string file = m_drive.File("iPod_Control/Music/F02/SONG.mp3");
    WriteBytes(file, FixtureBytes("tags/id3v1_only.mp3"));
    const uint64_t audioSize = AudioDataSizeOf(AString(file));
    ASSERT_GT(audioSize, 0u);
    const AString entry = AString("\\") + AString::FromUInt64(audioSize) + "\\*\\Song (Live)";
    // Find sorts the entries, and sorting is when the audio size is taken from the file.
    ITunesDBTrack* song = Find(entry.ToUtf8().c_str());
    ASSERT_NE(nullptr, song);
    // The size is read from the file once.
    ASSERT_EQ(0, DeleteFileLong(AString(file), false));
    EXPECT_EQ(entry, m_db.BuildEntry(*song, false));
}

// Names mode, given a drive root, loads the name and drive but no songs. Adding answers
// kErrorInvalidElement and saving answers kErrorNotReadForSave. With false, the argument is the
// database file itself.
TEST(ITunesDB, NamesModeReadsNamesOnlyAndCannotBeSaved) {
    PodDrive drive(FixtureBytes("ipod/gpod-three-tracks.itdb"));
    ITunesDB db;
    ASSERT_EQ(0, db.Read(drive.Root(), true));
    AString name, driveText;
    ASSERT_EQ(0, db.GetPodName(name));
    EXPECT_EQ(AString("My iPod"), name);
    db.GetDrive(driveText);
    EXPECT_EQ(drive.Root(), driveText);
    EXPECT_EQ(0, db.GetSongCount());
    EXPECT_EQ(kErrorInvalidElement, db.AddTrack(Song("X"), nullptr, true));
    EXPECT_EQ(kErrorNotReadForSave, db.Save(nullptr));

    ITunesDB byFile;
    ASSERT_EQ(0, byFile.Read(AString(FixturePath("ipod/gpod-empty.itdb")), false));
    ASSERT_EQ(0, byFile.GetPodName(name));
    EXPECT_EQ(AString("Empty iPod"), name);
}

// Both read modes fail with kErrorOpen on a volume with no database, saving is refused, and the
// volume is left with nothing in it.
TEST(ITunesDB, ReadingAVolumeWithoutDatabaseCreatesNothing) {
    TempDir volume;
    ITunesDB db;
    EXPECT_EQ(kErrorOpen, db.Read(AString(volume.Path()), true));
    const AString root(volume.Path());
    EXPECT_EQ(kErrorOpen, db.ReadLibrary(&root, true, nullptr, nullptr));
    EXPECT_EQ(kErrorNotReadForSave, db.Save(nullptr));
    std::vector<nativefiles::DirectoryEntry> entries;
    ASSERT_TRUE(nativefiles::ListDirectory(volume.Path(), entries));
    EXPECT_TRUE(entries.empty());
}

// Before any read there is no name to give, and both counts are 0.
TEST(ITunesDB, NewDatabaseHasNoNameAndNoPlaylists) {
    ITunesDB db;
    AString name;
    EXPECT_EQ(kErrorInvalidElement, db.GetPodName(name));
    EXPECT_EQ(0, db.GetPlayListCount());
    EXPECT_EQ(0, db.GetSongCount());
}

// The only data set here is type 2 with one playlist. Adding needs a track list as the first data
// set, so it answers kErrorNoTrackList.
TEST(ITunesDB, FirstDataSetThatIsNoTrackListRefusesTracks) {
    using namespace dbbytes;
    const Bytes playListsFirst = Database(15, {DataSet(2, PlayListList({PlayList(u"P", true, {})}))});
    PodDrive drive(playListsFirst);
    ITunesDB db;
    const AString root = drive.Root();
    ASSERT_EQ(0, db.ReadLibrary(&root, true, nullptr, nullptr));
    EXPECT_EQ(kErrorNoTrackList, db.AddTrack(Song("X"), nullptr, true));
}

// SetPath turns backslashes into a slash-led path and takes the extension from it. It also stores
// the location string with colons in place of the separators.
TEST(ITunesDB, SetPathStoresPathExtensionAndLocation) {
    ITunesDB db;
    ITunesDBTrack* track = Add(db, Song("T"));
    track->SetPath(AString("iPod_Control\\Music\\F01\\ABCD.mp3"));
    EXPECT_EQ(AString("/iPod_Control/Music/F01/ABCD.mp3"), track->GetPath());
    EXPECT_EQ(AString("mp3"), track->GetExtension());
    bool found = false;
    for (uint32_t i = 0; i < track->GetStringCount(); ++i) {
        if (track->GetString(i).GetType() == ITunesDBString::kLocation) {
            EXPECT_EQ(AString(":iPod_Control:Music:F01:ABCD.mp3"), track->GetString(i).GetText());
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// The stored title is trimmed and its checksum is taken from the trimmed text. The 244-byte header
// is checked at fixed offsets: 200000 at 40 is the 200-second duration times 1000, 3 at 44 is the
// track number, and 1999 at 52 is the year. The other values are pinned as written.
TEST(ITunesDB, NewTrackCarriesTheDescription) {
    ITunesDB db;
    PodSongInfo song = Song("  Padded  ");
    song.displayName = "  Padded  ";
    song.year = 1999;
    song.modTime = 3000000000u;
    const int64_t before = std::time(nullptr);
    const ITunesDBTrack* track = Add(db, song);
    const int64_t after = std::time(nullptr);
    EXPECT_EQ(AString("Padded"), track->GetTitle());
    EXPECT_EQ(NameChecksum(AString("Padded")), track->GetTitleChecksum());
    EXPECT_EQ(200u, track->GetDurationSeconds());
    EXPECT_EQ(192u, track->GetBitRate());
    EXPECT_EQ(1234u, track->GetFileSize());
    const std::vector<uint8_t> header(track->GetHeaderBytes().begin(), track->GetHeaderBytes().end());
    ASSERT_EQ(244u, header.size());
    EXPECT_EQ(1u, dbbytes::Get32(header, 20));
    EXPECT_EQ(256u, dbbytes::Get32(header, 28));
    // The mod time is given in Mac seconds, 3000000000 here, and read back converted to Unix time.
    EXPECT_EQ(MacToUnixTime(3000000000u), track->GetUnixTime(ITunesDBTrack::kModTimeOffset));
    EXPECT_EQ(200000u, dbbytes::Get32(header, 40));
    EXPECT_EQ(3u, dbbytes::Get32(header, 44));
    EXPECT_EQ(1999u, dbbytes::Get32(header, 52));
    EXPECT_EQ(0xAC440000u, dbbytes::Get32(header, 60));
    // Dated when added.
    EXPECT_GE(track->GetUnixTime(ITunesDBTrack::kDateAddedOffset), before);
    EXPECT_LE(track->GetUnixTime(ITunesDBTrack::kDateAddedOffset), after);
}

// The title keeps its "/", ":" and "?". The checksum and the entry text see each as "_", so
// "AC/DC: Why?" is keyed as "AC_DC_ Why_".
TEST(ITunesDB, TitleWithFileNameCharactersIsKeptAndCountsAsUnderscores) {
    ITunesDB db;
    ITunesDBTrack* track = Add(db, Song("AC/DC: Why?"));
    EXPECT_EQ(AString("AC/DC: Why?"), track->GetTitle());
    EXPECT_EQ(NameChecksum(AString("AC_DC_ Why_")), track->GetTitleChecksum());
    EXPECT_EQ(AString("\\Rock\\Artist\\Album\\AC_DC_ Why_\\mp3"),
              track->BuildEntry({.genre = 1, .album = 1, .track = 0, .type = 1}, AString(), false));
}

// Four titles chosen so that one text begins another ("Song" and "Song (Live)") and two differ
// only in case. Each search must land on the exact entry in both sort directions, never on a
// neighbour that merely shares a beginning.
TEST(ITunesDB, EntriesAreFoundWhateverElseBeginsLikeThem) {
    ITunesDB db;
    ITunesDBTrack* live = Add(db, Song("Song (Live)"));
    ITunesDBTrack* song = Add(db, Song("Song"));
    ITunesDBTrack* untitled = Add(db, Song(""));
    ITunesDBTrack* other = Add(db, Song("song", "Other"));
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        db.SortEntries(ascending, nullptr);
        EXPECT_EQ(4, db.GetEntryCount());
        ITunesDBTrack* found = nullptr;
        EXPECT_EQ(1, db.FindTrack(&found, AString("\\Artist\\Album\\Song"), false));
        EXPECT_EQ(song, found);
        // The leading backslash may be left out and A to Z case is ignored.
        EXPECT_EQ(1, db.FindTrack(&found, AString("Artist\\Album\\song (live)"), false));
        EXPECT_EQ(live, found);
        EXPECT_EQ(1, db.FindTrack(&found, AString("\\Artist\\Album\\*"), false));
        EXPECT_EQ(untitled, found);
        EXPECT_EQ(1, db.FindTrack(&found, EntryWithHandle(*other), true));
        EXPECT_EQ(other, found);
        // A mere beginning of a title finds nothing and resets the out pointer to null.
        EXPECT_EQ(0, db.FindTrack(&found, AString("\\Artist\\Album\\Son"), false));
        EXPECT_EQ(nullptr, found);
        EXPECT_EQ(0, db.FindTrack(&found, EntryWithHandle(*song) + "9", true));
    }
    // The order of a folder list sorting the same entry texts: both lists must walk in step.
    db.SortEntries(true, nullptr);
    std::vector<ITunesDBTrack*> order;
    for (int i = 0; i < db.GetEntryCount(); ++i)
        order.push_back(db.GetEntry(i));
    EXPECT_EQ((std::vector<ITunesDBTrack*>{untitled, live, song, other}), order);
    AFileList folderOrder;
    for (ITunesDBTrack* track : {song, other, untitled, live})
        folderOrder.Add(EntryWithHandle(*track), 0);
    folderOrder.Sort(true);
    for (int i = 0; i < folderOrder.GetCount(); ++i)
        EXPECT_EQ(EntryWithHandle(*order[i]), folderOrder.GetName(i));
    // An index one past the end answers null.
    EXPECT_EQ(nullptr, db.GetEntry(4));
    // RemoveEntry drops only the entry and keeps the track, so the song count stays 4. After
    // ClearEntries the entry count reads 4 again.
    db.RemoveEntry(0);
    EXPECT_EQ(3, db.GetEntryCount());
    EXPECT_EQ(4, db.GetSongCount());
    EXPECT_EQ(live, db.GetEntry(0));
    db.ClearEntries();
    EXPECT_EQ(4, db.GetEntryCount());
    EXPECT_EQ(4, db.GetSongCount());
}

// The entry texts are taken before the add. The new track is not sorted in and the removed ones
// leave their entries in place, so 3 entries remain while songs go 3, 4, then 2.
TEST_F(GpodDatabase, SongCountFollowsEveryAddAndRemovalWhileTheEntriesStayPut) {
    const AString zeta = EntryWithHandle(*Find("\\Artist\\Album\\Zeta"));
    const AString alpha = EntryWithHandle(*Find("\\Artist\\Album\\Alpha"));
    ASSERT_NE(nullptr, Add(m_db, Song("New")));
    EXPECT_EQ(4, m_db.GetSongCount());
    m_db.RemoveTrack(zeta);
    m_db.RemoveTrack(alpha);
    EXPECT_EQ(2, m_db.GetSongCount());
    EXPECT_EQ(3, m_db.GetEntryCount());
    // The removed tracks' entries keep their places but name no track any more.
    int named = 0;
    for (int i = 0; i < m_db.GetEntryCount(); ++i)
        named += m_db.GetEntry(i) ? 1 : 0;
    EXPECT_EQ(1, named);
    ITunesDBTrack* found = nullptr;
    EXPECT_EQ(0, m_db.FindTrack(&found, zeta, true));
    EXPECT_EQ(0, m_db.FindTrack(&found, AString("\\Artist\\Album\\Alpha"), false));
    EXPECT_EQ(nullptr, found);
}

// The sorted list holds every track once, in the pairing order of the entry keys (A-Z folded), equal
// keys by handle, and each entry's text is the track's.
TEST(ITunesDB, ALongListIsSortedWholeInTheOrderOfItsEntryKeys) {
    // Each title number comes up twice: for i and for i + 300, with the same case, since 300 is a
    // multiple of 3. For example, i = 1 and i = 301 both give "title 119" by "Artist 8", one under
    // Rock and one under Jazz.
    constexpr int kTracks = 600;
    ITunesDB db;
    for (int i = 0; i < kTracks; ++i) {
        // Titles that differ in case only, and pairs of tracks with the same entry text.
        const int number = (i * 7919) % (kTracks / 2);
        const std::string title = (i % 3 ? "title " : "Title ") + std::to_string(number);
        const std::string artist = "Artist " + std::to_string(number % 37);
        const std::string path = "iPod_Control/Music/F01/T" + std::to_string(i) + ".mp3";
        // The genre keeps the two of a pair apart in the database but not in the entries.
        const char* genre = i < kTracks / 2 ? "Rock" : "Jazz";
        ASSERT_NE(nullptr, Add(db, Song(title.c_str(), artist.c_str(), "Album", genre, path.c_str()))) << i;
    }
    // The genre is left out of the entries, so each such pair shares one entry text and only the
    // handle orders them.
    db.SetFolderLayout({.genre = 0, .album = 1, .track = 0, .type = 1});
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        db.SortEntries(ascending, nullptr);
        ASSERT_EQ(kTracks, db.GetEntryCount());
        std::set<ITunesDBTrack*> tracks;
        for (int i = 0; i < kTracks; ++i) {
            ITunesDBTrack* track = db.GetEntry(i);
            ASSERT_NE(nullptr, track);
            tracks.insert(track);
            const AString text(db.GetEntryText(i));
            // Each entry's text must equal the text its track builds, handle included.
            ASSERT_EQ(db.BuildEntry(*track, true), text);
            if (i == 0)
                continue;
            const AString previous(db.GetEntryText(i - 1));
            // Neighbours must be strictly ordered by key in the sort direction. Equal keys are
            // allowed only when the handles run the same way.
            const int byKey = CompareEntryKeys(previous.GetCString(), text.GetCString());
            const bool handlesInOrder = (db.GetEntry(i - 1)->GetHandle() < track->GetHandle()) == ascending;
            ASSERT_TRUE(ascending ? byKey < 0 || (byKey == 0 && handlesInOrder)
                                  : byKey > 0 || (byKey == 0 && handlesInOrder))
                << previous.ToUtf8() << " / " << text.ToUtf8();
        }
        // 600 distinct tracks in 600 entries means none is listed twice or left out.
        EXPECT_EQ(static_cast<size_t>(kTracks), tracks.size());
    }
}

// Entries of one text are told apart by their handles, also beside entries whose tracks were removed.
TEST(ITunesDB, EntriesOfOneTextAreFoundByHandleBesideRemovedOnes) {
    // Five tracks differing only in genre, which the layout leaves out, give one entry text apart
    // from the handle. Removing the second and fifth must leave the other three findable by handle
    // and the removed two not found.
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        ITunesDB db;
        db.SetFolderLayout({.genre = 0, .album = 1, .track = 0, .type = 1});
        std::vector<ITunesDBTrack*> tracks;
        for (const char* genre : {"Rock", "Jazz", "Pop", "Folk", "Soul"})
            tracks.push_back(Add(db, Song("Same", "Artist", "Album", genre)));
        db.SortEntries(ascending, nullptr);
        std::vector<AString> entries;
        for (ITunesDBTrack* track : tracks)
            entries.push_back(db.BuildEntry(*track, true));
        const std::set<size_t> removed = {1, 4};
        for (const size_t i : removed)
            db.RemoveTrack(entries[i]);
        for (size_t i = 0; i < tracks.size(); ++i) {
            ITunesDBTrack* found = nullptr;
            const bool kept = removed.count(i) == 0;
            EXPECT_EQ(kept ? 1 : 0, db.FindTrack(&found, entries[i], true)) << i;
            EXPECT_EQ(kept ? tracks[i] : nullptr, found) << i;
        }
    }
}

// With the track level on, the track number 3 sits between album and title, and the type "mp3"
// ends the entry.
TEST(ITunesDB, EntryHoldsTheTrackLevelWhenTheLayoutAsksForIt) {
    ITunesDB db;
    ITunesDBTrack* song = Add(db, Song("Song"));
    db.SetFolderLayout({.genre = 1, .album = 1, .track = 1, .type = 1});
    db.SortEntries(true, nullptr);
    ITunesDBTrack* found = nullptr;
    EXPECT_EQ(1, db.FindTrack(&found, AString("\\Rock\\Artist\\Album\\3\\Song\\mp3"), false));
    EXPECT_EQ(song, found);
}

// Filters only narrow the entries. The wav track fails the type list, "Somebody" fails the artist
// list, and all 3 songs stay in the database.
TEST(ITunesDB, SortingKeepsOnlyTracksThatPassTheFilters) {
    ITunesDB db;
    Add(db, Song("Kept"));
    Add(db, Song("Wave", "Artist", "Album", "Rock", "iPod_Control/Music/F00/WAVE.wav"));
    Add(db, Song("Dropped", "Somebody"));
    SongFilters filters;
    filters.types = {SongFilter::kKeepListed, AString(":mp3:m4a:"), AString()};
    filters.artist = {SongFilter::kKeepListed, AString(":Artist:"), AString()};
    db.SortEntries(true, &filters);
    ASSERT_EQ(1, db.GetEntryCount());
    EXPECT_EQ(3, db.GetSongCount());
    EXPECT_EQ(AString("Kept"), db.GetEntry(0)->GetTitle());
}

// The record is written after a library read with layout and temp folder set. Loading it must
// consume the whole stream and give back the drive, songs, name and playlist. Writing the loaded
// copy must reproduce the first record byte for byte.
TEST(ITunesDB, RecordFormSavesAndLoadsTheWholeDatabase) {
    PodDrive drive(FixtureBytes("ipod/gpod-three-tracks.itdb"));
    ITunesDB db;
    const AString root = drive.Root();
    ASSERT_EQ(0, db.ReadLibrary(&root, true, nullptr, nullptr));
    db.SetFolderLayout({.genre = 1, .album = 0, .track = 0, .type = 1});
    db.SetTempFolder(AString("/tmp/work"));
    AMemFile stream;
    ASSERT_EQ(0, db.Serialize(&stream));

    ITunesDB loaded;
    ASSERT_EQ(0, stream.Seek(0));
    ASSERT_EQ(0, loaded.Load(&stream));
    EXPECT_EQ(stream.GetSize(), stream.GetPosition());
    AString text;
    loaded.GetDrive(text);
    EXPECT_EQ(root, text);
    EXPECT_EQ(3, loaded.GetSongCount());
    ASSERT_EQ(0, loaded.GetPodName(text));
    EXPECT_EQ(AString("My iPod"), text);
    EXPECT_EQ(Titles(*db.GetPlayList(0, 2)), Titles(*loaded.GetPlayList(0, 2)));
    AMemFile again;
    ASSERT_EQ(0, loaded.Serialize(&again));
    EXPECT_EQ(std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize()),
              std::vector<uint8_t>(again.GetBuffer(), again.GetBuffer() + again.GetSize()));
}

// The record begins with a 32-bit version. Any value other than kRecordVersion is refused with
// kErrorVersion, so nothing is read past it.
TEST(ITunesDB, RecordWithAnotherVersionIsRefused) {
    AMemFile stream;
    recordio::WriteU32(stream, ITunesDB::kRecordVersion + 1);
    stream.Seek(0);
    ITunesDB db;
    EXPECT_EQ(kErrorVersion, db.Load(&stream));
}

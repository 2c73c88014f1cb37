// The chunk tree: reading and writing every chunk, with every length checked and every byte this system
// does not understand kept.
#include "DatabaseBytes.h"
#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "library/entries/FileNameRule.h"
#include "library/ipod/ITunesDBHeader.h"
#include "library/ipod/ITunesDBReadContext.h"
#include "support/AStringPrinting.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace dbbytes;

namespace {

// Three tracks in the order the writer puts them (bucket by bucket), numbered 1 to 3 in that order.
std::vector<TrackFields> SampleTracks() {
    // Not in the order of their title buckets: a save must keep the database's own order.
    std::vector<TrackFields> tracks = {
        {0, u"Alpha", u"Artist", u"Album", u"Rock", u":iPod_Control:Music:F00:AAAA.mp3", 1000},
        {0, u"Beta", u"Artist", u"Album", u"Rock", u":iPod_Control:Music:F01:BBBB.mp3", 2000},
        {0, u"Gamma", u"Other", u"", u"", u":iPod_Control:Music:F02:CCCC.m4a", 3000},
    };
    // Bucket order is the title's NameChecksum modulo 100; the sample must not already be in that
    // order, or a save that re-sorted the tracks would go unnoticed.
    EXPECT_FALSE(std::is_sorted(tracks.begin(), tracks.end(), [](const TrackFields& a, const TrackFields& b) {
        return NameChecksum(AString(a.title)) % 100 < NameChecksum(AString(b.title)) % 100;
    }));
    // Ids 1 to 3 are given after the check, in the order of the vector.
    for (size_t i = 0; i < tracks.size(); ++i)
        tracks[i].id = static_cast<uint32_t>(i + 1);
    return tracks;
}

// Playlist items are numbered per playlist list: each bound item's group is the running count + 1. Its
// position object holds its place in its playlist.
Bytes SamplePlayLists() {
    // Both playlists sit in one list, with the first flagged as master; group numbers run on
    // across them (2 to 4, then 5 and 6).
    return PlayListList({
        PlayList(u"My iPod", true, {Item(1, 2, 0), Item(2, 3, 1), Item(3, 4, 2)}),
        PlayList(u"Favourites", false, {Item(3, 5, 0), Item(1, 6, 1)}),
    });
}

// Five data sets in the order 1, 3, 2, 4, 5; types 3 and 2 hold the same playlist list, and 4 and
// 5 are bare 92-byte chunks with no children.
Bytes SampleDatabase(uint32_t version = 15) {
    std::vector<Bytes> tracks;
    for (const TrackFields& track : SampleTracks())
        tracks.push_back(Track(track));
    return Database(version, {
                                 DataSet(1, TrackList(tracks)),
                                 DataSet(3, SamplePlayLists()),
                                 DataSet(2, SamplePlayLists()),
                                 DataSet(4, Chunk("mhla", 92, {{8, 0}}, {}, false)),
                                 DataSet(5, Chunk("mhlp", 92, {{8, 0}}, {}, false)),
                             });
}

// Reads playlists as well; the default context stops after the track list, as the test near the
// end shows.
ITunesDBReadContext LibraryMode() {
    ITunesDBReadContext context;
    context.withPlayLists = true;
    return context;
}

// Reads playlist names only and skips the track list.
ITunesDBReadContext NamesMode() {
    ITunesDBReadContext context;
    context.namesMode = true;
    return context;
}

// Reads from a read-only stream over the given bytes, returning the tree's error code.
int ReadTree(ITunesDBHeader& root, const Bytes& bytes, const ITunesDBReadContext& context = LibraryMode()) {
    AMemFile stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return root.Read(stream, context);
}

// A failed write is reported through EXPECT, and the test still gets whatever bytes were produced.
Bytes WriteTree(ITunesDBHeader& root) {
    AMemFile stream;
    EXPECT_EQ(0, root.Write(stream));
    return Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

Bytes RoundTrip(const Bytes& bytes) {
    ITunesDBHeader root;
    EXPECT_EQ(0, ReadTree(root, bytes));
    return WriteTree(root);
}

} // namespace

TEST(ITunesDBChunkTree, UnchangedDatabaseIsWrittenBackByteForByte) {
    const Bytes database = SampleDatabase();
    // Nothing is changed between read and write, so every byte, including the duplicated playlist
    // list and the bare chunks, must come back.
    EXPECT_EQ(database, RoundTrip(database));
}

TEST(ITunesDBChunkTree, ReadsTracksPlaylistsAndBindsItems) {
    ITunesDBHeader root;
    ASSERT_EQ(0, ReadTree(root, SampleDatabase()));
    ASSERT_EQ(5, root.GetDataSetCount());
    const ITunesDBTrackList* tracks = root.GetTrackList();
    ASSERT_NE(nullptr, tracks);
    EXPECT_EQ(3, tracks->GetCount());
    std::vector<AString> titles;
    tracks->ForEachTrack([&titles](ITunesDBTrack& track) { titles.push_back(track.GetTitle()); });
    ASSERT_EQ(3u, titles.size());

    const ITunesDBTrack* gamma = nullptr;
    tracks->ForEachTrack([&gamma](ITunesDBTrack& track) {
        if (track.GetTitle() == "Gamma")
            gamma = &track;
    });
    ASSERT_NE(nullptr, gamma);
    // The stored ':'-separated path reads back with '/' separators, and the extension is taken
    // from it.
    EXPECT_EQ(AString("/iPod_Control/Music/F02/CCCC.m4a"), gamma->GetPath());
    EXPECT_EQ(AString("m4a"), gamma->GetExtension());
    EXPECT_EQ(3000u, gamma->GetFileSize());

    const std::vector<ITunesDBPlayListList*> lists = root.GetPlayListLists();
    ASSERT_EQ(2u, lists.size());
    // Both playlist lists hold the same playlists, so the second playlist of either is Favourites;
    // its first item, Item(3, ...), is bound to track 3.
    const ITunesDBPlayList* favourites = lists[1]->GetPlayList(1);
    AString name;
    ASSERT_EQ(0, favourites->GetName(name));
    EXPECT_EQ(AString("Favourites"), name);
    ASSERT_EQ(2, favourites->GetItemCount());
    ASSERT_NE(nullptr, favourites->GetItem(0).GetTrack());
    EXPECT_EQ(3u, favourites->GetItem(0).GetTrack()->GetTrackId());
}

// Trees read from equal bytes keep one copy of them: a change in one tree is its own, and bytes of
// the same length that differ are never taken for them.
TEST(ITunesDBChunkTree, TreesOfEqualBytesShareThemWithoutSeeingEachOthersChanges) {
    const Bytes database = SampleDatabase();
    std::vector<TrackFields> renamed = SampleTracks();
    // "Alphb" has the length of "Alpha", so the two files are the same size and differ in content
    // only.
    renamed[0].title = u"Alphb";
    std::vector<Bytes> renamedTracks;
    for (const TrackFields& track : renamed)
        renamedTracks.push_back(Track(track));
    const Bytes other = Database(15, {DataSet(1, TrackList(renamedTracks)), DataSet(3, SamplePlayLists()),
                                      DataSet(2, SamplePlayLists()), DataSet(4, Chunk("mhla", 92, {{8, 0}}, {}, false)),
                                      DataSet(5, Chunk("mhlp", 92, {{8, 0}}, {}, false))});
    ASSERT_EQ(database.size(), other.size());

    ITunesDBHeader changed;
    ITunesDBHeader unchanged;
    ITunesDBHeader differing;
    ASSERT_EQ(0, ReadTree(changed, database));
    ASSERT_EQ(0, ReadTree(unchanged, database));
    ASSERT_EQ(0, ReadTree(differing, other));
    // Only this tree is changed: its title and file size field differ afterwards, while the other
    // tree read from the same bytes writes them back unchanged.
    changed.GetTrackList()->ForEachTrack([](ITunesDBTrack& track) {
        track.SetTitle(AString("Changed"));
        track.SetField(ITunesDBTrack::kFileSizeOffset, 7);
    });
    EXPECT_NE(database, WriteTree(changed));
    EXPECT_EQ(database, WriteTree(unchanged));
    EXPECT_EQ(other, WriteTree(differing));

    ITunesDBHeader again;
    ASSERT_EQ(0, ReadTree(again, other));
    // A new tree read from the differing file after the others exist must still write that file,
    // not bytes held from an earlier read.
    EXPECT_EQ(other, WriteTree(again));
}

// Held bytes are compared with a file piece by piece as it is read: a file of several pieces that
// differs from them in its first or its last piece is read whole and as it is, one equal to them reads
// as they are.
TEST(ITunesDBChunkTree, ALargeFileReadsAsItIsWhereverItDiffersFromHeldBytes) {
    const auto database = [](char16_t first, char16_t last) {
        std::vector<Bytes> tracks;
        // 8000 tracks make a file over 3 MiB, so it is read in several pieces.
        for (uint32_t i = 1; i <= 8000; ++i) {
            std::u16string title = u"Title of song " + std::u16string(8, u'0' + char16_t(i % 10));
            // Titles keep one length; only the first character of the first or the last track
            // changes to 'X', putting the difference in the file's first or last piece.
            title[0] = i == 1 ? first : i == 8000 ? last : u'T';
            tracks.push_back(Track({i, title, u"Artist", u"Album", u"Rock", u":iPod_Control:Music:F00:AAAA.mp3", i}));
        }
        return Database(15, {DataSet(1, TrackList(tracks)), DataSet(3, SamplePlayLists()),
                             DataSet(2, SamplePlayLists())});
    };
    const Bytes held = database(u'T', u'T');
    ASSERT_GT(held.size(), 3u * 1024 * 1024);
    ITunesDBHeader holder;
    ASSERT_EQ(0, ReadTree(holder, held));
    for (const Bytes& file : {database(u'X', u'T'), database(u'T', u'X'), held}) {
        ASSERT_EQ(held.size(), file.size());
        ITunesDBHeader reader;
        ASSERT_EQ(0, ReadTree(reader, file));
        EXPECT_TRUE(WriteTree(reader) == file);
    }
    // The holder's own tree is still written as it was read after the others.
    EXPECT_TRUE(WriteTree(holder) == held);
}

TEST(ITunesDBChunkTree, NewTreeUsesTheHeaderLengthsOtherReadersExpect) {
    ITunesDBHeader root;
    // A new tree already has a playlist list with a master; one item without a track is added so
    // an mhip is written.
    root.GetPlayListLists()[0]->GetMaster()->AddItem(nullptr);
    const Bytes written = WriteTree(root);
    // mhbd, mhsd type 1, mhlt, mhsd type 3, mhlp, mhyp, mhip, mhod ...
    EXPECT_EQ(104u, Get32(written, 4));
    EXPECT_EQ(written.size(), Get32(written, 8));
    EXPECT_EQ(3u, Get32(written, 20));
    EXPECT_EQ(15u, Get32(written, 16));
    // The first data set starts right after the root header: a 96-byte header of type 1 followed
    // by a 92-byte track list.
    uint32_t at = 104;
    EXPECT_EQ(96u, Get32(written, at + 4));
    EXPECT_EQ(1u, Get32(written, at + 12));
    EXPECT_EQ(92u, Get32(written, at + 96 + 4));
    // Skipping the first data set by its total length lands on the second, which must be of type
    // 3.
    at += Get32(written, at + 8);
    EXPECT_EQ(3u, Get32(written, at + 12));
    at += 96;
    EXPECT_EQ(92u, Get32(written, at + 4)); // mhlp
    at += 92;
    EXPECT_EQ(108u, Get32(written, at + 4)); // mhyp
    EXPECT_EQ(1u, Get32(written, at + 20));  // master
    at += 108;
    // The item's 76-byte header is followed by a child with a 24-byte header and a total of 44.
    EXPECT_EQ(76u, Get32(written, at + 4)); // mhip
    EXPECT_EQ(24u, Get32(written, at + 76 + 4));
    EXPECT_EQ(44u, Get32(written, at + 76 + 8)); // position object: 20 zero bytes
}

TEST(ITunesDBChunkTree, KeepsLongHeadersUnknownStringsAndTails) {
    TrackFields fields = SampleTracks()[0];
    // 300 is longer than the standard 244, and the byte set at 250 must survive the round trip.
    fields.headerLength = 300; // the bytes behind 244 are kept
    Bytes track = Track(fields);
    track[250] = 0xAB;
    // An unknown string type, a text object with a longer header, a text body too short for its string
    // header, and bytes behind the last child inside the track.
    const Bytes strings =
        Concat({Opaque(6, {1, 2, 3, 4, 5}), Text(13, u"Comment", 28), Opaque(1, {9, 9, 9, 9})});
    track.insert(track.end(), strings.begin(), strings.end());
    const Bytes tail = {0xEE, 0xEE, 0xEE};
    track.insert(track.end(), tail.begin(), tail.end());
    // The field at offset 12 grows by 3 for the three added objects, and the total at offset 8
    // takes the new size, the 3-byte tail included.
    Put32(track, 12, Get32(track, 12) + 3);
    Put32(track, 8, static_cast<uint32_t>(track.size()));
    const Bytes database = Database(
        15,
        {DataSet(1, TrackList({track})), DataSet(2, PlayListList({PlayList(u"P", true, {Item(1, 2, 0)})}))},
        120);

    // Every unknown byte, the long track header, the unknown string, the short text body and the
    // tail, must come back unchanged.
    EXPECT_EQ(database, RoundTrip(database));

    ITunesDBHeader root;
    ASSERT_EQ(0, ReadTree(root, database));
    const ITunesDBTrack* read = nullptr;
    root.GetTrackList()->ForEachTrack([&read](ITunesDBTrack& t) { read = &t; });
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(AString(fields.title), read->GetTitle()); // the first title object counts
    const ITunesDBString& comment = read->GetString(read->GetStringCount() - 2);
    EXPECT_EQ(13u, comment.GetType());
    EXPECT_EQ(AString("Comment"), comment.GetText());
    // The last object's body is too short for a string header, so its text reads empty even though
    // its bytes are still written back.
    EXPECT_EQ(AString(), read->GetString(read->GetStringCount() - 1).GetText());
}

TEST(ITunesDBChunkTree, ShortTrackHeaderIsWrittenBackAtStandardLength) {
    TrackFields fields = SampleTracks()[0];
    fields.headerLength = 156;
    const Bytes database = Database(15, {DataSet(1, TrackList({Track(fields)}))});
    const Bytes written = RoundTrip(database);
    // The track starts after the root (104), the data set header (96) and the track list (92):
    // 292.
    const uint32_t trackAt = 104 + 96 + 92;
    EXPECT_EQ(244u, Get32(written, trackAt + 4));
    // The 88 bytes that grow a 156-byte header to 244 are zeros, and the file grows by exactly 88.
    EXPECT_TRUE(std::all_of(written.begin() + trackAt + 156, written.begin() + trackAt + 244,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(written.size() - database.size(), 244u - 156u);
}

TEST(ITunesDBChunkTree, VersionOfTwentyOrMoreIsWrittenAsNineteen) {
    const Bytes written = RoundTrip(SampleDatabase(25));
    // Apart from the version field, the written bytes equal a database built as version 19.
    EXPECT_EQ(19u, Get32(written, 16));
    Bytes expected = SampleDatabase(19);
    EXPECT_EQ(expected, written);
}

TEST(ITunesDBChunkTree, DataSetsOfOtherTypesDoNotTakeARole) {
    // A newer database that opens with an album list (type 4): the track list is still the first data
    // set, and the album list is written back where it was.
    std::vector<Bytes> tracks;
    for (const TrackFields& track : SampleTracks())
        tracks.push_back(Track(track));
    const Bytes albums = DataSet(4, Chunk("mhla", 92, {{8, 0}}, {}, false));
    const Bytes database = Database(19, {albums, DataSet(1, TrackList(tracks)), DataSet(3, SamplePlayLists()),
                                         DataSet(2, SamplePlayLists())});
    ITunesDBHeader root;
    ASSERT_EQ(0, ReadTree(root, database));
    ASSERT_NE(nullptr, root.GetTrackList());
    // Data sets keep their file order: the album list stays at index 0, so types 3 and 2 sit at
    // indexes 2 and 3, and the bytes are written back unchanged.
    EXPECT_EQ(3u, root.GetDataSet(2)->GetType());
    EXPECT_EQ(2u, root.GetDataSet(3)->GetType());
    EXPECT_EQ(database, WriteTree(root));
}

TEST(ITunesDBChunkTree, ItemOfAMissingTrackIsDroppedAndItemWithoutTrackKept) {
    std::vector<Bytes> tracks;
    for (const TrackFields& track : SampleTracks())
        tracks.push_back(Track(track));
    // An item with no track, carrying a Podcast title, that is kept as it is.
    const Bytes groupHeader = Chunk("mhip", 76, {{12, 1}, {16, 256}, {20, 77}}, Text(1, u"Podcast"));
    const Bytes database = Database(
        15,
        {DataSet(1, TrackList(tracks)),
         DataSet(2, PlayListList({PlayList(u"My iPod", true,
                                           {Item(1, 2, 0), Item(99, 3, 1), groupHeader, Item(2, 4, 3)})}))});
    const Bytes expected =
        Database(15, {DataSet(1, TrackList(tracks)),
                      DataSet(2, PlayListList({PlayList(u"My iPod", true,
                                                        {Item(1, 2, 0), groupHeader, Item(2, 3, 2)})}))});
    // The item of missing track 99 is dropped and the item of track 2 is renumbered: group 3, as
    // the second item bound to a track, and position 2, its new place in the playlist.
    EXPECT_EQ(expected, RoundTrip(database));
}

TEST(ITunesDBChunkTree, TracksAreRenumberedAndItemsFollow) {
    ITunesDBHeader root;
    ASSERT_EQ(0, ReadTree(root, SampleDatabase()));
    ITunesDBTrackList* tracks = root.GetTrackList();
    const ITunesDBTrack* first = nullptr;
    tracks->ForEachTrack([&first](ITunesDBTrack& track) {
        if (!first)
            first = &track;
    });
    // Items of the first track are removed from every playlist before the track itself is removed.
    for (ITunesDBPlayListList* list : root.GetPlayListLists()) {
        for (int i = 0; i < list->GetCount(); ++i)
            list->GetPlayList(i)->RemoveItemsOf(first);
    }
    tracks->Remove(first);
    const Bytes written = WriteTree(root);

    ITunesDBHeader again;
    ASSERT_EQ(0, ReadTree(again, written));
    std::vector<uint32_t> ids;
    again.GetTrackList()->ForEachTrack([&ids](ITunesDBTrack& track) { ids.push_back(track.GetTrackId()); });
    // The written tree numbers the two remaining tracks 1 and 2, and every item still points at a
    // track.
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), ids);
    for (ITunesDBPlayListList* list : again.GetPlayListLists()) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const ITunesDBPlayList* playList = list->GetPlayList(i);
            for (int j = 0; j < playList->GetItemCount(); ++j)
                EXPECT_NE(nullptr, playList->GetItem(j).GetTrack());
        }
    }
    EXPECT_EQ(2, again.GetPlayListLists()[0]->GetMaster()->GetItemCount());
    // The master lost one of its 3 items and Favourites one of its 2.
    EXPECT_EQ(1, again.GetPlayListLists()[0]->GetPlayList(1)->GetItemCount());
}

TEST(ITunesDBChunkTree, NamesModeReadsPlaylistNamesOnly) {
    ITunesDBHeader root;
    ASSERT_EQ(0, ReadTree(root, SampleDatabase(), NamesMode()));
    EXPECT_EQ(nullptr, root.GetTrackList());
    const ITunesDBPlayList* master = root.GetPlayListLists()[0]->GetMaster();
    AString name;
    ASSERT_EQ(0, master->GetName(name));
    EXPECT_EQ(AString("My iPod"), name);
    EXPECT_EQ(0, master->GetItemCount());
    AMemFile out;
    // The data set bodies were skipped, so the tree has nothing to write and refuses with
    // kErrorDataSetBodyNotRead.
    EXPECT_EQ(kErrorDataSetBodyNotRead, root.Write(out));
}

TEST(ITunesDBChunkTree, LibraryModeWithoutPlaylistsStopsAfterTheTrackList) {
    ITunesDBReadContext context;
    ITunesDBHeader root;
    ASSERT_EQ(0, ReadTree(root, SampleDatabase(), context));
    // Without playlists, reading stops after the first data set, the track list.
    EXPECT_EQ(1, root.GetDataSetCount());
    EXPECT_EQ(3, root.GetTrackList()->GetCount());
}

TEST(ITunesDBChunkTree, CancelStopsTheReading) {
    ITunesDBReadContext context = LibraryMode();
    // The cancel callback returns nonzero at once, and reading stops with kUserCancel.
    context.cancel = [] { return 1; };
    ITunesDBHeader root;
    EXPECT_EQ(kUserCancel, ReadTree(root, SampleDatabase(), context));
}

// Every length from the file is checked before it is used: known fields <= header length <= total
// length <= bytes left in the parent.
TEST(ITunesDBChunkTree, LengthsOutsideTheirBoundsAreTheChunksReadError) {
    const Bytes good = SampleDatabase();
    const uint32_t dataSetAt = 104;
    const uint32_t trackListAt = dataSetAt + 96;
    const uint32_t trackAt = trackListAt + 92;
    // Offsets follow the standard headers: root 104, data set 96, track list 92, track 244, so the
    // first string starts at 536.
    const uint32_t stringAt = trackAt + 244;
    struct Case {
        const char* what;
        uint32_t offset;
        uint32_t value;
        // The expected code for each reading mode; 0 for names mode means that mode skips those
        // bytes and reads the file without error.
        int library;
        int names;
    };
    const uint32_t size = static_cast<uint32_t>(good.size());
    const Case cases[] = {
        {"root header shorter than its fields", 4, 20, kErrorNotDatabase, kErrorNotDatabaseNames},
        {"root total beyond the file", 8, size + 1, kErrorNotDatabase, kErrorNotDatabaseNames},
        {"root total shorter than its header", 8, 50, kErrorNotDatabase, kErrorNotDatabaseNames},
        {"data set of total length 0", dataSetAt + 8, 0, kErrorNotDataSet, kErrorNotDataSetNames},
        {"data set header beyond its total", dataSetAt + 4, 0x10000, kErrorNotDataSet, kErrorNotDataSetNames},
        {"data set total beyond the root", dataSetAt + 8, size, kErrorNotDataSet, kErrorNotDataSetNames},
        {"track list header beyond the data set", trackListAt + 4, 0x100000, kErrorNotTrackList, 0},
        {"track header shorter than 12", trackAt + 4, 8, kErrorTrackHeaderLength, 0},
        {"track total beyond the list", trackAt + 8, 0x7FFFFFFF, kErrorTrackHeaderLength, 0},
        {"string total shorter than its header", stringAt + 8, 10, kErrorNotString, 0},
        {"string total beyond the track", stringAt + 8, 5000, kErrorNotString, 0},
        {"more tracks than bytes", trackListAt + 8, 0xFFFFFFFF, kErrorNotTrack, 0},
        {"more data sets than bytes", 20, 1000, kErrorNotDataSet, kErrorNotDataSetNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        // Each case overwrites one 32-bit field of a good copy, so exactly one length is out of
        // bounds.
        Put32(bad, c.offset, c.value);
        ITunesDBHeader library;
        EXPECT_EQ(c.library, ReadTree(library, bad));
        ITunesDBHeader names;
        EXPECT_EQ(c.names, ReadTree(names, bad, NamesMode()));
    }
}

TEST(ITunesDBChunkTree, WrongTagsGiveTheChunksCode) {
    const Bytes good = SampleDatabase();
    struct Case {
        uint32_t offset;
        int library;
        int names;
    };
    // The second data set starts after the root and the first data set's total length, and its
    // 96-byte header is followed by the playlist list.
    const uint32_t playListListAt = 104 + Get32(good, 104 + 8) + 96;
    const Case cases[] = {
        {0, kErrorNotDatabase, kErrorNotDatabaseNames},
        {104, kErrorNotDataSet, kErrorNotDataSetNames},
        {104 + 96, kErrorNotTrackList, 0},
        {104 + 96 + 92, kErrorNotTrack, 0},
        {104 + 96 + 92 + 244, kErrorNotString, 0},
        {playListListAt, kErrorNotPlayListList, kErrorNotPlayListListNames},
        {playListListAt + 92, kErrorNotPlayList, kErrorNotPlayListNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Bytes bad = good;
        // Overwriting the first byte of a chunk's tag is enough for that chunk to be refused with
        // its own code.
        bad[c.offset] = 'x';
        ITunesDBHeader library;
        EXPECT_EQ(c.library, ReadTree(library, bad));
        ITunesDBHeader names;
        EXPECT_EQ(c.names, ReadTree(names, bad, NamesMode()));
    }
}

TEST(ITunesDBChunkTree, TotalLengthBeyondItsFieldIsAWriteError) {
    ITunesDBChunkFrame frame;
    frame.Create("mhod", 24, true);
    AMemFile out;
    // A total of 2^32 does not fit the 32-bit length field, so writing the header fails and
    // nothing is written.
    EXPECT_EQ(kErrorWrite, frame.WriteHeader(out, uint64_t{1} << 32));
    EXPECT_EQ(0u, out.GetSize());
}

TEST(ITunesDBChunkTree, TruncatedDatabaseFailsAtEveryLength) {
    const Bytes good = SampleDatabase();
    // Every 7th length from 0 up to one short of the whole file must fail to read, however the cut
    // falls inside a chunk.
    for (size_t length = 0; length < good.size(); length += 7) {
        Bytes cut(good.begin(), good.begin() + length);
        ITunesDBHeader root;
        EXPECT_NE(0, ReadTree(root, cut)) << length;
    }
}

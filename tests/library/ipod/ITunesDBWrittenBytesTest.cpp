// The bytes the database files are written with: the same, to the byte, as the writer has always
// written them, for a database read from libgpod's files, the same with tracks added, and a large one
// made here. The expected lengths and CRC-32s were taken from the writer that built each file whole in
// memory before it was written.
#include "DatabaseBytes.h"
#include "PodDrive.h"
#include "foundation/ACrc32.h"
#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDB.h"
#include "library/ipod/ITunesDBHeader.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBPlayList.h"
#include "library/ipod/ITunesDBPlayListList.h"
#include "library/ipod/ITunesDBReadContext.h"
#include "library/ipod/ITunesDBTrack.h"
#include "library/ipod/PodSongInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kAddedAt = 1700000000; // 2023-11-14: a fixed date, so that the bytes are fixed too

// Songs of every kind the writer treats apart: each extension of the Shuffle table, a composer, text
// beyond ASCII and blanks the track trims.
PodSongInfo AddedSong(int number) {
    static const char* const kExtensions[] = {"mp3", "m4a", "wav", "MP3"};
    const std::string n = std::to_string(number);
    const char* extension = kExtensions[number % 4];
    PodSongInfo song;
    song.title = song.displayName =
        AString((" Title " + n + (number % 5 == 0 ? " \xC3\xA9t\xC3\xA9" : "")).c_str());
    song.artist = AString(("Artist " + std::to_string(number % 37)).c_str());
    song.album = number % 3 ? AString(("Album " + std::to_string(number % 101)).c_str()) : AString();
    song.genre = number % 2 ? "Rock " : "";
    song.composer = number % 7 ? AString() : AString("Composer");
    song.extension = extension;
    song.trackNumber = number % 12;
    song.year = 1990 + number % 30;
    song.bitRate = 128 + number % 3 * 64;
    song.fileSize = 1000000 + number;
    song.duration = 100 + number % 200;
    song.modTime = 3800000000u + number;
    song.path =
        AString(("iPod_Control/Music/F" + std::to_string(number % 20) + "/S" + n + "." + extension).c_str());
    return song;
}

// Adds songs `first` to `first + count - 1`, dated kAddedAt; every third joins the second playlist.
void AddSongs(ITunesDB& db, int first, int count) {
    ITunesDBPlayListList* lists = db.GetRoot().GetPlayListLists().back();
    ITunesDBPlayList* second = lists->GetCount() > 1 ? lists->GetPlayList(1) : nullptr;
    for (int i = first; i < first + count; ++i) {
        ITunesDBTrack* track = nullptr;
        if (db.AddTrack(AddedSong(i), &track, true) != 0)
            continue;
        track->SetUnixTime(ITunesDBTrack::kDateAddedOffset, kAddedAt);
        if (second && i % 3 == 0)
            second->AddItem(track);
    }
}

// A database made here, with a named master playlist and a second playlist.
void MakeLargeDatabase(ITunesDB& db, int tracks) {
    for (ITunesDBPlayListList* list : db.GetRoot().GetPlayListLists())
        list->GetMaster()->SetName(AString("Large iPod"));
    ITunesDBPlayListList* lists = db.GetRoot().GetPlayListLists().back();
    lists->Add(std::make_unique<ITunesDBPlayList>(false))->SetName(AString("Every Third"));
    AddSongs(db, 0, tracks);
}

struct Written {
    uint32_t databaseLength;
    uint32_t databaseCrc;
    uint32_t shuffleLength;
    uint32_t shuffleCrc;
    bool operator==(const Written&) const = default;
};

void PrintTo(const Written& written, std::ostream* out) {
    *out << std::hex << "{" << written.databaseLength << ", " << written.databaseCrc << ", "
         << written.shuffleLength << ", " << written.shuffleCrc << "}";
}

uint32_t Crc(const uint8_t* bytes, size_t length) {
    ACrc32 crc;
    crc.Update(bytes, static_cast<uint32_t>(length));
    return crc.GetValue();
}

Written WrittenFiles(const PodDrive& drive) {
    const Bytes database = ReadBytes(drive.DatabaseFile());
    const Bytes shuffle = ReadBytes(drive.ShuffleFile());
    return {static_cast<uint32_t>(database.size()), Crc(database.data(), database.size()),
            static_cast<uint32_t>(shuffle.size()), Crc(shuffle.data(), shuffle.size())};
}

Written WrittenStreams(ITunesDB& db) {
    AMemFile tree;
    AMemFile shuffle;
    EXPECT_EQ(0, db.GetRoot().Write(tree));
    EXPECT_EQ(0, db.WriteShuffleDB(&shuffle));
    return {tree.GetSize(), Crc(tree.GetBuffer(), tree.GetSize()), shuffle.GetSize(),
            Crc(shuffle.GetBuffer(), shuffle.GetSize())};
}

constexpr Written kAsRead{10694, 0xE21FA7F8, 1692, 0xCFB26DA4};
constexpr Written kWithAddedTracks{15918, 0x695B2C13, 5040, 0xC0E732F6};
constexpr Written kLarge{2651410, 0x29704CB8, 1674018, 0x3285FA61};

} // namespace

TEST(ITunesDBWrittenBytes, SavesOfALibgpodDatabaseWriteTheBytesTheyAlwaysWrote) {
    for (const bool throughWorkFolder : {false, true}) {
        SCOPED_TRACE(throughWorkFolder ? "through a work folder" : "straight onto the iPod");
        PodDrive drive(FixtureBytes("ipod/gpod-three-tracks.itdb"));
        TempDir work;
        const AString root = drive.Root();
        ITunesDB db;
        ASSERT_EQ(0, db.ReadLibrary(&root, true, nullptr, nullptr));
        if (throughWorkFolder)
            db.SetTempFolder(AString(work.Path()));
        ASSERT_EQ(0, db.Save(nullptr));
        EXPECT_EQ(kAsRead, WrittenFiles(drive));
        AddSongs(db, 0, 6);
        ASSERT_EQ(0, db.Save(nullptr));
        EXPECT_EQ(kWithAddedTracks, WrittenFiles(drive));
        EXPECT_EQ(kWithAddedTracks, WrittenStreams(db));
    }
}

// Long enough that each file passes through the writer's buffer many times over.
TEST(ITunesDBWrittenBytes, ALargeDatabaseIsWrittenAsItAlwaysWas) {
    ITunesDB db;
    MakeLargeDatabase(db, 3000);
    EXPECT_EQ(kLarge, WrittenStreams(db));
}

// A data set of a type the system keeps as read, longer than the writer's buffer, goes through whole.
TEST(ITunesDBWrittenBytes, AChunkLongerThanTheBufferIsWrittenWhole) {
    using namespace dbbytes;
    const Bytes albums = DataSet(4, Chunk("mhla", 92, {{8, 0}}, Bytes(700000, 0x5A), false));
    const Bytes database = Database(
        19, {DataSet(1, TrackList({})), albums, DataSet(2, PlayListList({PlayList(u"iPod", true, {})}))});
    AMemFile in(database.data(), static_cast<uint32_t>(database.size()));
    ITunesDBReadContext library;
    library.withPlayLists = true;
    ITunesDBHeader root;
    ASSERT_EQ(0, root.Read(in, library));
    AMemFile out;
    ASSERT_EQ(0, root.Write(out));
    EXPECT_EQ(database, Bytes(out.GetBuffer(), out.GetBuffer() + out.GetSize()));
}

// A file that cannot take more ends the writing with its own error, and is asked for nothing after it.
TEST(ITunesDBWrittenBytes, AFailingFileEndsTheWritingWithItsError) {
    constexpr int kFull = -112;
    ITunesDB db;
    MakeLargeDatabase(db, 3000);
    for (const bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle ? "iTunesSD" : "iTunesDB");
        int handedOver = 0;
        ITunesDBOutput output(
            [&handedOver](std::span<const uint8_t>) { return ++handedOver == 3 ? kFull : 0; });
        const int written = shuffle ? db.WriteShuffleDB(output) : db.GetRoot().Write(output);
        EXPECT_EQ(kFull, written);
        EXPECT_EQ(kFull, output.Finish());
        EXPECT_EQ(3, handedOver);
    }
}

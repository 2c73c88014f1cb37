/*
 * Tests the library text reader and writer. WriteLibraryText renders a LibraryHeader and a
 * MediaModel as property-list XML, and ReadLibraryText parses such text back into them, returning
 * false with a non-empty problem string when it refuses the input. The tests cover several things:
 * the exact layout written; round trips that reproduce the same bytes; keys the model does not
 * interpret being written back in place; playlists repaired on read; file URL escaping; and the
 * XML 1.0 character rules. They also check that a write through a LibraryTextCache joins to the
 * same bytes as a full render after each kind of model change.
 */
#include "platform/itunes/LibraryFile.h"

#include "platform/itunes/FileUrl.h"

#include <functional>
#include <gtest/gtest.h>

using namespace itunesapp;

namespace {

// Every write takes this as its save time, and the small library also uses it as the track's
// modified time, so the Date and Date Modified lines render the same timestamp.
constexpr int64_t kSavedAt = 1214913600; // 2008-07-01T12:00:00Z

// A library of one track in its library playlist and in a user playlist that holds it twice.
void MakeSmallLibrary(LibraryHeader& header, MediaModel& model) {
    header.musicFolderUrl = FileUrlFromPath("/home/ann/Music/iTunes/iTunes Music/");
    header.libraryPersistentID = "0123456789ABCDEF";
    TrackRecord track;
    track.id = 2001;
    // The ampersand and angle brackets come out as the numeric references &#38;, &#60; and &#62;,
    // not as named entities.
    track.name = "Rock & Roll <Live>";
    track.artist = "Ann";
    track.trackNumber = 3;
    track.totalTimeMs = 215500;
    track.size = 4000000;
    track.modified = kSavedAt;
    // Persistent IDs render as sixteen uppercase hex digits; the playlist ID 0x10 below shows the
    // zero padding as 0000000000000010.
    track.persistentID = 0xABCDEF0123456789ull;
    // A plain path in the model becomes a file URL on write, with the space as %20 and the
    // ampersand as %26, while dots and slashes stay as they are.
    track.location = "/home/ann/Music/Vol. 2/Rock & Roll";
    model.InsertTrack(track);
    PlaylistRecord master;
    master.id = 3001;
    master.name = "Library";
    master.master = true;
    master.items = {{2001, 0}};
    model.InsertPlaylist(master);
    PlaylistRecord mix;
    mix.id = 3002;
    mix.persistentID = 0x10;
    mix.name = "Mix";
    // The same track is listed twice, and the expected text holds two item dicts for it, so
    // duplicate items are kept and not merged.
    mix.items = {{2001, 0}, {2001, 0}};
    model.InsertPlaylist(mix);
    model.Complete(kLibraryPlaylistName);
}

} // namespace

// The expected text fixes the writer's key order rather than the order the fields were set in:
// Size comes before Total Time and Track Number, and Track Type is added ahead of Location. Each
// scalar sits on the line of its key, and tabs indent one level per nesting depth. The master
// playlist has a Master key and no Playlist Persistent ID, since none was set for it.
TEST(LibraryFile, WritesEveryKeyWithItsValueOnOneLine) {
    LibraryHeader header;
    MediaModel model;
    MakeSmallLibrary(header, model);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>Major Version</key><integer>1</integer>\n"
        "\t<key>Minor Version</key><integer>1</integer>\n"
        "\t<key>Date</key><date>2008-07-01T12:00:00Z</date>\n"
        "\t<key>Application Version</key><string>9.2.1</string>\n"
        "\t<key>Features</key><integer>5</integer>\n"
        "\t<key>Show Content Ratings</key><true/>\n"
        "\t<key>Music Folder</key><string>file://localhost/home/ann/Music/iTunes/iTunes%20Music/</string>\n"
        "\t<key>Library Persistent ID</key><string>0123456789ABCDEF</string>\n"
        "\t<key>Tracks</key>\n"
        "\t<dict>\n"
        "\t\t<key>2001</key>\n"
        "\t\t<dict>\n"
        "\t\t\t<key>Track ID</key><integer>2001</integer>\n"
        "\t\t\t<key>Name</key><string>Rock &#38; Roll &#60;Live&#62;</string>\n"
        "\t\t\t<key>Artist</key><string>Ann</string>\n"
        "\t\t\t<key>Size</key><integer>4000000</integer>\n"
        "\t\t\t<key>Total Time</key><integer>215500</integer>\n"
        "\t\t\t<key>Track Number</key><integer>3</integer>\n"
        "\t\t\t<key>Date Modified</key><date>2008-07-01T12:00:00Z</date>\n"
        "\t\t\t<key>Persistent ID</key><string>ABCDEF0123456789</string>\n"
        "\t\t\t<key>Track Type</key><string>File</string>\n"
        "\t\t\t<key>Location</key><string>file://localhost/home/ann/Music/Vol.%202/Rock%20%26%20Roll</"
        "string>\n"
        "\t\t</dict>\n"
        "\t</dict>\n"
        "\t<key>Playlists</key>\n"
        "\t<array>\n"
        "\t\t<dict>\n"
        "\t\t\t<key>Name</key><string>Library</string>\n"
        "\t\t\t<key>Master</key><true/>\n"
        "\t\t\t<key>Playlist ID</key><integer>3001</integer>\n"
        "\t\t\t<key>Playlist Items</key>\n"
        "\t\t\t<array>\n"
        "\t\t\t\t<dict>\n"
        "\t\t\t\t\t<key>Track ID</key><integer>2001</integer>\n"
        "\t\t\t\t</dict>\n"
        "\t\t\t</array>\n"
        "\t\t</dict>\n"
        "\t\t<dict>\n"
        "\t\t\t<key>Name</key><string>Mix</string>\n"
        "\t\t\t<key>Playlist ID</key><integer>3002</integer>\n"
        "\t\t\t<key>Playlist Persistent ID</key><string>0000000000000010</string>\n"
        "\t\t\t<key>Playlist Items</key>\n"
        "\t\t\t<array>\n"
        "\t\t\t\t<dict>\n"
        "\t\t\t\t\t<key>Track ID</key><integer>2001</integer>\n"
        "\t\t\t\t</dict>\n"
        "\t\t\t\t<dict>\n"
        "\t\t\t\t\t<key>Track ID</key><integer>2001</integer>\n"
        "\t\t\t\t</dict>\n"
        "\t\t\t</array>\n"
        "\t\t</dict>\n"
        "\t</array>\n"
        "</dict>\n"
        "</plist>\n";
    // Major Version, Application Version, Features and Show Content Ratings are never set by
    // MakeSmallLibrary, so the writer supplies them itself.
    EXPECT_EQ(WriteLibraryText(header, model, kSavedAt), expected);
}

TEST(LibraryFile, ReadsBackWhatItWrote) {
    LibraryHeader header;
    MediaModel model;
    MakeSmallLibrary(header, model);
    const std::string written = WriteLibraryText(header, model, kSavedAt);
    // The reader works on a separate copy, so written stays available for the last comparison.
    std::string text = written;
    LibraryHeader readHeader;
    MediaModel read;
    std::string problem;
    ASSERT_TRUE(ReadLibraryText(text, readHeader, read, problem)) << problem;
    EXPECT_EQ(readHeader.musicFolderUrl, header.musicFolderUrl);
    EXPECT_EQ(readHeader.libraryPersistentID, header.libraryPersistentID);
    ASSERT_NE(read.FindTrack(2001), nullptr);
    // The casts compare only the TrackValues part of each record, so whatever TrackRecord adds
    // beyond it takes no part in the check.
    EXPECT_EQ(static_cast<const TrackValues&>(*read.FindTrack(2001)),
              static_cast<const TrackValues&>(*model.FindTrack(2001)));
    ASSERT_EQ(read.Playlists().size(), 2u);
    // Index 1 is Mix, which is compared with its duplicated item included.
    EXPECT_TRUE(read.Playlists()[1].SameValues(model.Playlists()[1]));
    // Writing what was read must give the very same text, so reading and writing this library
    // loses nothing.
    EXPECT_EQ(WriteLibraryText(readHeader, read, kSavedAt), written);
}

TEST(LibraryFile, KeepsWhatItDoesNotReadAndMendsThePlaylists) {
    // Laid out as another writer might: values on lines of their own, keys the stand-in does not know,
    // the master playlist last, an item naming no track, a track the library playlist left out.
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>Major Version</key><integer>1</integer>
  <key>Music Folder</key>
  <string>file:///srv/music/</string>
  <key>Library Persistent ID</key><string>FEDCBA9876543210</string>
  <key>Custom</key><string>kept &amp; sound</string>
  <key>Tracks</key>
  <dict>
    <key>7</key>
    <dict>
      <key>Track ID</key><integer>7</integer>
      <key>Name</key><string> </string>
      <key>Play Date</key><integer>3300000000</integer>
      <key>Play Date UTC</key><date>2008-07-01T12:00:00Z</date>
      <key>Sample Rate</key><integer>44100</integer>
      <key>Track Type</key><string>File</string>
      <key>Location</key><string>file://localhost/srv/music/a%2541.mp3</string>
    </dict>
    <key>8</key>
    <dict>
      <key>Track ID</key><integer>8</integer>
      <key>Track Type</key><string>URL</string>
      <key>Location</key><string>http://radio.example/stream</string>
    </dict>
    <key>0</key>
    <dict><key>Name</key><string>no id</string></dict>
  </dict>
  <key>Playlists</key>
  <array>
    <dict>
      <key>Name</key><string>Smart</string>
      <key>Playlist ID</key><integer>20</integer>
      <key>Smart Info</key>
      <data>
      AQEAAwAAAAIAAAAZ
      AAAAAAAAAAc=
      </data>
      <key>Playlist Items</key>
      <array><dict><key>Track ID</key><integer>7</integer></dict>
      <dict><key>Track ID</key><integer>99</integer></dict></array>
    </dict>
    <dict>
      <key>Name</key><string>Library</string>
      <key>Master</key><true/>
      <key>Playlist ID</key><integer>10</integer>
      <key>Playlist Items</key>
      <array><dict><key>Track ID</key><integer>7</integer></dict></array>
    </dict>
  </array>
</dict>
</plist>
)";
    LibraryHeader header;
    MediaModel model;
    std::string problem;
    ASSERT_TRUE(ReadLibraryText(text, header, model, problem)) << problem;
    EXPECT_EQ(header.musicFolderUrl, "file:///srv/music/");

    // Tracks holds three entries, but the one keyed 0 has no Track ID and is not made a track; the
    // checks further down show it is still written back unchanged.
    ASSERT_EQ(model.Tracks().size(), 2u);
    const TrackRecord& file = *model.FindTrack(7);
    // A name of a single space is kept, not trimmed away.
    EXPECT_EQ(file.name, " ");
    // The location is decoded exactly once, so %2541 becomes %41 and is not decoded again to A.
    EXPECT_EQ(file.location, "/srv/music/a%41.mp3");
    // The played time comes from Play Date UTC, while the Play Date integer is still written back
    // as it was read.
    EXPECT_EQ(file.played, kSavedAt);
    // A URL track keeps its http location as it is, with no file URL decoding.
    EXPECT_EQ(model.FindTrack(8)->kind, TrackKind::URL);
    EXPECT_EQ(model.FindTrack(8)->location, "http://radio.example/stream");

    ASSERT_EQ(model.Playlists().size(), 2u);
    // The master playlist is found even though the file lists it last.
    const PlaylistRecord& library = model.Main();
    EXPECT_EQ(library.id, 10);
    // Track 8 was missing from the library playlist, so the reader appends it after the item it
    // did hold, giving the order 7, 8.
    ASSERT_EQ(library.items.size(), 2u);
    EXPECT_EQ(library.items[0].trackID, 7);
    EXPECT_EQ(library.items[1].trackID, 8);
    // The model places the master first, so index 1 is the smart playlist, while the writer still
    // puts the playlists in their file order.
    const PlaylistRecord& smart = model.Playlists()[1];
    EXPECT_TRUE(smart.IsSmart());
    // In the model the item naming 99 is dropped because no track has that id, yet one of the
    // written fragments below still holds it.
    EXPECT_EQ(smart.items.size(), 1u);

    // Each key stays in its place with its value as read, on one line; the playlists keep their order.
    const std::string written = WriteLibraryText(header, model, kSavedAt);
    // In order, these fragments show several things. Date is inserted after Major Version. The
    // Custom value read as &amp; is re-rendered as &#38;. The play and sample keys keep their
    // places. The location is written byte for byte as read. The id-less entry comes back as it
    // was. The data block is joined onto one line with its whitespace removed, and the item naming
    // 99 survives.
    for (const char* line :
         {"\t<key>Major Version</key><integer>1</integer>\n\t<key>Date</key><date>2008-07-01T12:00:00Z</date>\n"
          "\t<key>Music Folder</key><string>file:///srv/music/</string>\n\t<key>Library Persistent ID</key>"
          "<string>FEDCBA9876543210</string>\n\t<key>Custom</key><string>kept &#38; sound</string>\n"
          "\t<key>Tracks</key>\n",
          "\t\t\t<key>Name</key><string> </string>\n\t\t\t<key>Play Date</key><integer>3300000000</integer>\n",
          "\t\t\t<key>Sample Rate</key><integer>44100</integer>\n",
          "\t\t\t<key>Location</key><string>file://localhost/srv/music/a%2541.mp3</string>\n",
          "\t\t<key>0</key>\n\t\t<dict>\n\t\t\t<key>Name</key><string>no id</string>\n\t\t</dict>\n",
          "\t\t\t<key>Smart Info</key><data>AQEAAwAAAAIAAAAZAAAAAAAAAAc=</data>\n",
          "\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>99</integer>\n\t\t\t\t</dict>\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line;
    }
    // The smart playlist is still written before Library, as it stood in the file.
    EXPECT_LT(written.find("<string>Smart</string>"), written.find("<string>Library</string>"));
}

TEST(LibraryFile, RefusesTextThatIsNoLibrary) {
    // The inputs are empty text, text that is not XML, XML with another root element, a plist cut
    // off mid-dict, and a Tracks key whose value is an array instead of a dict.
    for (std::string text :
         {std::string(), std::string("not xml at all"), std::string("<html><body/></html>"),
          std::string("<plist version=\"1.0\"><dict><key>Tracks</key><dict>"),
          std::string("<plist version=\"1.0\"><dict><key>Tracks</key><array/></dict></plist>")}) {
        LibraryHeader header;
        MediaModel model;
        std::string problem;
        EXPECT_FALSE(ReadLibraryText(text, header, model, problem)) << text;
        // Every refusal must explain itself through problem, not just return false.
        EXPECT_FALSE(problem.empty()) << text;
    }
}

TEST(LibraryFile, ShowsDistinguishedPlaylistsAsTheirSpecialKind) {
    struct Case {
        int32_t distinguished;
        bool folder;
        SpecialKind kind;
    };
    // Each case sets only distinguishedKind and folder, and the table fixes the SpecialKind each
    // value yields. A value of 0 and an unlisted value such as 47 both give None, while the folder
    // flag with 0 gives Folder.
    for (const Case& c : {Case{0, false, SpecialKind::None}, Case{19, false, SpecialKind::PurchasedMusic},
                          Case{22, false, SpecialKind::PartyShuffle}, Case{10, false, SpecialKind::Podcasts},
                          Case{0, true, SpecialKind::Folder}, Case{4, false, SpecialKind::Music},
                          Case{2, false, SpecialKind::Movies}, Case{3, false, SpecialKind::TVShows},
                          Case{5, false, SpecialKind::Audiobooks}, Case{47, false, SpecialKind::None}}) {
        PlaylistRecord playlist;
        playlist.distinguishedKind = c.distinguished;
        playlist.folder = c.folder;
        EXPECT_EQ(playlist.GetSpecialKind(), c.kind) << c.distinguished;
    }
}

TEST(FileUrl, EscapesEveryByteButTheSafeOnesAndDecodesOnce) {
    // Every byte outside the safe set is percent-escaped with uppercase hex: the space, both bytes
    // of the UTF-8 letter, the ampersand, the angle bracket and the percent sign itself. Letters,
    // dots and slashes are left alone.
    EXPECT_EQ(FileUrlFromPath("/a b/\xC3\xBC&<%.mp3"), "file://localhost/a%20b/%C3%BC%26%3C%25.mp3");
    struct Case {
        const char* url;
        bool isFile;
        const char* path;
    };
    // A localhost host and an empty host both count as file URLs. Decoding happens once, malformed
    // escapes such as %zz or a trailing %4 stay as literal text, and another host or scheme makes
    // the call return false.
    for (const Case& c : {Case{"file://localhost/a%20b/", true, "/a b/"},
                          Case{"file:///x%2541", true, "/x%41"}, Case{"file:///bad%zz%4", true, "/bad%zz%4"},
                          Case{"file://server/share", false, ""}, Case{"http://localhost/a", false, ""}}) {
        std::string path;
        EXPECT_EQ(PathFromFileUrl(c.url, path), c.isFile) << c.url;
        // The path is only checked when the call accepted the URL.
        if (c.isFile) {
            EXPECT_EQ(path, c.path) << c.url;
        }
    }
}

// What XML 1.0 forbids never reaches the file: a tag's bytes that are no UTF-8 become U+FFFD, and the
// references to control characters that a file of an earlier save holds become U+FFFD when it is
// written again.
TEST(LibraryFile, WritesOnlyWhatXml10Allows) {
    LibraryHeader header;
    MediaModel model;
    MakeSmallLibrary(header, model);
    TrackRecord track = *model.FindTrack(2001);
    // A lone \xE9 is not valid UTF-8, and the trailing \xC3 is a lead byte with nothing after it;
    // each is expected to become the three-byte U+FFFD sequence.
    track.artist = "Caf\xE9 \xC3";
    model.ReplaceTrack(2001, track);
    std::string text = WriteLibraryText(header, model, kSavedAt);
    EXPECT_NE(text.find("<string>Caf\xEF\xBF\xBD \xEF\xBF\xBD</string>"), std::string::npos) << text;

    const std::string name = "<string>Rock &#38; Roll &#60;Live&#62;</string>";
    ASSERT_NE(text.find(name), std::string::npos);
    // The name is swapped for references to control characters that XML 1.0 forbids, the way a
    // file from an earlier save might hold them; the reader must still accept it.
    text.replace(text.find(name), name.size(), "<string>Old&#7;Bell&#27;</string>");
    LibraryHeader readHeader;
    MediaModel read;
    std::string problem;
    ASSERT_TRUE(ReadLibraryText(text, readHeader, read, problem)) << problem;
    const std::string written = WriteLibraryText(readHeader, read, kSavedAt);
    EXPECT_NE(written.find("<string>Old\xEF\xBF\xBD" "Bell\xEF\xBF\xBD</string>"), std::string::npos) << written;
    // Neither the reference nor the raw control byte may appear in the rewritten text; only U+FFFD
    // stands where they were.
    EXPECT_EQ(written.find("&#7;"), std::string::npos);
    EXPECT_EQ(written.find('\x07'), std::string::npos);
}

// A key or value holding what XML does not allow stays what it was: left out, the character would make
// "Dat\x01e" a second "Date" and "30\x0101" a valid Track ID, and the next save would differ.
TEST(LibraryFile, AForbiddenCharacterNeverMakesAKeyOrAValueAnother) {
    LibraryHeader header;
    MediaModel model;
    MakeSmallLibrary(header, model);
    std::string text = WriteLibraryText(header, model, kSavedAt);
    const std::string date = "\t<key>Date</key>";
    // Two keys are inserted ahead of Date: one with a raw \x01 inside it, and a nested dict whose
    // first key ends in the reference &#2; and whose second key is plain a.
    text.insert(text.find(date), "\t<key>Dat\x01" "e</key><string>kept</string>\n"
                                 "\t<key>Nested</key><dict><key>a&#2;</key><integer>1</integer>"
                                 "<key>a</key><integer>2</integer></dict>\n");
    const std::string tracks = "<key>Tracks</key>\n\t<dict>\n";
    // A track entry whose Track ID holds a raw \x01 between its digits is inserted right after the
    // opening of the Tracks dict.
    text.insert(text.find(tracks) + tracks.size(),
                "\t\t<key>3001</key><dict><key>Track ID</key><integer>30\x01" "01</integer></dict>\n");
    LibraryHeader readHeader;
    MediaModel read;
    std::string problem;
    ASSERT_TRUE(ReadLibraryText(text, readHeader, read, problem)) << problem;
    const std::string written = WriteLibraryText(readHeader, read, kSavedAt);
    // The forbidden byte becomes U+FFFD instead of being dropped, so this key stays distinct from
    // Date and its value is kept.
    EXPECT_NE(written.find("<key>Dat\xEF\xBF\xBD" "e</key><string>kept</string>"), std::string::npos) << written;
    // Both nested keys survive side by side, because the one carrying the reference is not
    // collapsed into a second a.
    EXPECT_NE(written.find("<key>a\xEF\xBF\xBD</key><integer>1</integer><key>a</key>"), std::string::npos) << written;
    // Exactly one real Date line remains.
    EXPECT_EQ(written.find(date), written.rfind(date));

    std::string again = written;
    // The assignments reset readHeader and read and then pass them on as references, so the second
    // read starts from empty objects; writing that result again must repeat the text unchanged.
    ASSERT_TRUE(ReadLibraryText(again, readHeader = {}, read = {}, problem)) << problem;
    EXPECT_EQ(WriteLibraryText(readHeader, read, kSavedAt), written);
}

namespace {

// A library as another program left it: tracks read with their forms, a playlist item naming a track the
// file does not hold (kept as read, shown to nobody), a track keyed by text.
constexpr char kReadLibrary[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>Music Folder</key><string>file:///srv/music/</string>
  <key>Tracks</key>
  <dict>
    <key>7</key>
    <dict><key>Track ID</key><integer>7</integer><key>Name</key><string>Seven</string>
      <key>Play Count</key><integer>2</integer><key>Sample Rate</key><integer>44100</integer>
      <key>Location</key><string>file:///srv/music/seven.mp3</string></dict>
    <key>eight</key>
    <dict><key>Track ID</key><integer>8</integer><key>Name</key><string>Eight</string></dict>
    <key>9</key>
    <dict><key>Track ID</key><integer>9</integer><key>Name</key><string>Nine</string></dict>
  </dict>
  <key>Playlists</key>
  <array>
    <dict><key>Name</key><string>Library</string><key>Master</key><true/><key>Playlist ID</key><integer>10</integer>
      <key>Playlist Items</key><array><dict><key>Track ID</key><integer>7</integer></dict>
      <dict><key>Track ID</key><integer>8</integer></dict><dict><key>Track ID</key><integer>9</integer></dict></array></dict>
    <dict><key>Name</key><string>Mix</string><key>Playlist ID</key><integer>11</integer>
      <key>Playlist Items</key><array><dict><key>Track ID</key><integer>9</integer></dict>
      <dict><key>Track ID</key><integer>55</integer></dict><dict><key>Track ID</key><integer>7</integer></dict></array></dict>
  </array>
</dict>
</plist>
)";

// Returns an edited copy of the track and leaves the model untouched until the caller hands the
// copy to ReplaceTrack or InsertTrack; id must name a track the model holds, as every call here
// does.
TrackRecord Changed(const MediaModel& model, int32_t id, const std::function<void(TrackRecord&)>& change) {
    TrackRecord track = *model.FindTrack(id);
    change(track);
    return track;
}

// The reference points into the model, so the steps below rename or change the playlist in place;
// id must name an existing playlist.
PlaylistRecord& PlaylistOf(MediaModel& model, int32_t id) {
    return *model.FindPlaylist(id);
}

} // namespace

// Each save after the first takes what did not change from the cache: after every kind of change the
// text is the one a full render gives, byte for byte.
TEST(LibraryFile, ACachedSaveIsWhatAFullRenderWrites) {
    LibraryHeader header;
    MediaModel model;
    std::string problem;
    std::string text = kReadLibrary;
    ASSERT_TRUE(ReadLibraryText(text, header, model, problem)) << problem;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Receives whatever EraseTrack reports through its vector argument; the test never inspects
    // it.
    std::vector<int32_t> ignored;
    // The steps run in order and build on one another, so each later step changes the model the
    // earlier ones left. InsertTrack is given the id of a track that already exists, and AddTrack
    // is given new ids, including 55, which an item already names.
    const Step steps[] = {
        {"nothing", [] {}},
        {"a play count", [&] { model.ReplaceTrack(7, Changed(model, 7, [](TrackRecord& t) { t.playedCount = 3; })); }},
        {"the same count again", [&] { model.ReplaceTrack(7, Changed(model, 7, [](TrackRecord& t) { t.playedCount = 4; })); }},
        {"a name of a track keyed by text", [&] { model.ReplaceTrack(8, Changed(model, 8, [](TrackRecord& t) { t.name = "Acht & <8>"; })); }},
        {"a track read again", [&] { model.InsertTrack(Changed(model, 9, [](TrackRecord& t) { t.rating = 60; })); }},
        {"a new track", [&] { TrackRecord t; t.id = 20; t.name = "Twenty"; model.AddTrack(t); }},
        {"the new track's name", [&] { model.ReplaceTrack(20, Changed(model, 20, [](TrackRecord& t) { t.name = "Zwanzig"; })); }},
        {"a track deleted", [&] { model.EraseTrack(8, ignored); }},
        {"a playlist renamed", [&] { PlaylistOf(model, 11).name = "Mix 2"; }},
        {"an item added", [&] { model.AppendItem(PlaylistOf(model, 11), 20); }},
        {"an item removed", [&] { model.RemoveItem(PlaylistOf(model, 11), 9, 0); }},
        // The item naming 55 was kept as read; it becomes the item of a track the library holds.
        {"a track of the unheld item's id", [&] { TrackRecord t; t.id = 55; t.name = "Found"; model.AddTrack(t); }},
        {"a playlist made", [&] { PlaylistRecord p; p.id = 12; p.name = "New"; model.AddPlaylist(p); }},
        {"a playlist deleted", [&] { model.ErasePlaylist(11); }},
    };
    // A single cache serves every step, so each cached write after the first can reuse text kept
    // from the previous one.
    LibraryTextCache cache;
    for (const Step& step : steps) {
        step.change();
        const std::string full = WriteLibraryText(header, model, kSavedAt);
        // The cached result is a LibraryText, and its joined pieces must match the fresh full
        // render byte for byte.
        EXPECT_EQ(WriteLibraryText(header, model, kSavedAt, cache).Joined(), full) << step.what;
    }

    // Another file read in place of the model: nothing of the old one's texts is taken for it.
    std::string other = kReadLibrary;
    // The other file keeps the same ids and differs only in one track's name, so reusing the old
    // text for track 7 would show up as Seven in the output.
    other.replace(other.find("Seven"), 5, "Sieben");
    // Header and model are emptied before the read, so nothing from the previous library is
    // carried over.
    header = {};
    model = {};
    ASSERT_TRUE(ReadLibraryText(other, header, model, problem)) << problem;
    const LibraryText again = WriteLibraryText(header, model, kSavedAt, cache);
    EXPECT_EQ(again.Joined(), WriteLibraryText(header, model, kSavedAt));
    // Size must equal the length of the joined text.
    EXPECT_EQ(again.Size(), again.Joined().size());
}

// A track the model did not change since the file was read is written from its form without being
// compared with it: the text is the one of the same track compared, and a change is never lost to it.
TEST(LibraryFile, ATrackAsReadIsWrittenAsOneComparedWithItsForm) {
    LibraryHeader header;
    MediaModel model;
    std::string problem;
    std::string text = kReadLibrary;
    ASSERT_TRUE(ReadLibraryText(text, header, model, problem)) << problem;
    const std::string asRead = WriteLibraryText(header, model, kSavedAt);

    // The same values once more give each track a revision the file never saw.
    for (const int32_t id : {7, 8, 9})
        model.ReplaceTrack(id, *model.FindTrack(id));
    EXPECT_EQ(WriteLibraryText(header, model, kSavedAt), asRead);

    model.ReplaceTrack(7, Changed(model, 7, [](TrackRecord& t) { t.playedCount = 5; }));
    const std::string changed = WriteLibraryText(header, model, kSavedAt);
    // A real change must appear in the text, and the count read from the file, 2, must be gone
    // instead of being rewritten from the track's form.
    EXPECT_NE(changed.find("<key>Play Count</key><integer>5</integer>"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("<integer>2</integer>"), std::string::npos) << changed;
}

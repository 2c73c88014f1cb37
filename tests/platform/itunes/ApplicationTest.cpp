#include "StandInFixture.h"
#include "platform/itunes/EventSink.h"
#include "platform/itunes/PlaylistCollection.h"
#include "platform/itunes/Source.h"
#include "platform/itunes/SourceCollection.h"
#include "platform/text/TextCodec.h"
#include "support/PercentEncodedPath.h"

#include <filesystem>
#include <functional>

using namespace itunesapp;

namespace {

using ApplicationTest = StandInFixture;

// Reads a track's four ids. A failure is recorded with EXPECT rather than aborting the test, so on
// failure the ids come back as default-constructed.
ObjectIDs IDsOf(const Track& track) {
    ObjectIDs ids;
    EXPECT_EQ(track.GetObjectIDs(ids), Status::Ok);
    return ids;
}

} // namespace

TEST_F(ApplicationTest, ANewLibraryHasItsLibraryPlaylistAndNoFileUntilItChanges) {
    std::u16string version;
    ASSERT_EQ(app->GetVersion(version), Status::Ok);
    EXPECT_EQ(version, u"9.2.1");

    std::shared_ptr<SourceCollection> sources;
    ASSERT_EQ(app->GetSources(sources), Status::Ok);
    int32_t count = 0;
    ASSERT_EQ(sources->GetCount(count), Status::Ok);
    EXPECT_EQ(count, 1);
    std::shared_ptr<Source> library;
    ASSERT_EQ(sources->GetItem(1, library), Status::Ok);
    // Source indexes are 1-based: with one source, both 2 and 0 fail.
    EXPECT_EQ(sources->GetItem(2, library), Status::Failed);
    EXPECT_EQ(sources->GetItem(0, library), Status::Failed);
    SourceKind kind{};
    ASSERT_EQ(library->GetKind(kind), Status::Ok);
    EXPECT_EQ(kind, SourceKind::Library);

    std::shared_ptr<PlaylistCollection> playlists;
    ASSERT_EQ(library->GetPlaylists(playlists), Status::Ok);
    std::shared_ptr<Playlist> first;
    ASSERT_EQ(playlists->GetItem(1, first), Status::Ok);
    PlaylistKind playlistKind{};
    ASSERT_EQ(first->GetKind(playlistKind), Status::Ok);
    EXPECT_EQ(playlistKind, PlaylistKind::Library);
    EXPECT_EQ(NameOf(*first), u"Library");
    // The library playlist never answers as a user playlist.
    SpecialKind special{};
    EXPECT_EQ(first->GetSpecialKind(special), Status::Failed);
    EXPECT_EQ(first->Delete(), Status::Failed);
    EXPECT_EQ(first->SetName(u"Other"), Status::Failed);

    // Nothing is written until the library first changes.
    EXPECT_FALSE(std::filesystem::exists(LibraryFile()));
    std::u16string id;
    std::u16string folderUrl;
    ASSERT_EQ(app->GetLibraryPersistentID(id), Status::Ok);
    EXPECT_EQ(id, u"") << "an id that no file holds yet would be lost";
    ASSERT_EQ(app->GetMusicFolder(folderUrl), Status::Ok);
    EXPECT_TRUE(folderUrl.ends_with(u"/iTunes/iTunes%20Music/"));
    // The first change writes the file, and from then on the persistent id has 16 characters.
    NewPlaylist(u"Party");
    EXPECT_TRUE(std::filesystem::exists(LibraryFile()));
    ASSERT_EQ(app->GetLibraryPersistentID(id), Status::Ok);
    EXPECT_EQ(id.size(), 16U);
    const std::vector<uint8_t> bytes = ReadBytes(LibraryFile());
    // The id is UTF-16 in the API, so it is encoded to UTF-8 before searching the raw bytes for it
    // as a plist string.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<string>" + textcodec::EncodeUtf8(id) + "</string>"), std::string::npos);
}

TEST_F(ApplicationTest, BusyAndQuitHooks) {
    auto sink = std::make_shared<RecordingSink>();
    uint32_t cookie = 0;
    ASSERT_EQ(app->Subscribe(sink, cookie), Status::Ok);
    const std::shared_ptr<Playlist> library = LibraryPlaylist();

    // While busy, Create refuses with Busy. Busy is cleared again so that the later Create can
    // succeed.
    instance->SetBusy(true);
    std::shared_ptr<Application> second;
    EXPECT_EQ(Application::Create(*instance, second), Status::Busy);
    instance->SetBusy(false);

    // Quit tells each subscriber once. After that, every call on the old application answers Gone,
    // even through a playlist fetched before the quit.
    instance->Quit();
    EXPECT_EQ(sink->quits, 1);
    std::u16string text;
    EXPECT_EQ(app->GetVersion(text), Status::Gone);
    EXPECT_EQ(library->GetName(text), Status::Gone);
    EXPECT_EQ(app->Unsubscribe(cookie), Status::Gone);

    // After the quit, a new Application can be made on the same instance.
    ASSERT_EQ(Application::Create(*instance, second), Status::Ok);
    EXPECT_EQ(second->GetVersion(text), Status::Ok);
    // The subscription ended with the application that quit.
    std::shared_ptr<Playlist> made;
    ASSERT_EQ(second->CreatePlaylist(u"After", made), Status::Ok);
    EXPECT_TRUE(sink->changed.empty());
}

TEST_F(ApplicationTest, AnUnreadableLibraryFileIsNeverSavedOver) {
    std::filesystem::create_directories(folder.File("iTunes"));
    // A plist cut off in its first dictionary, so it cannot be parsed.
    const std::string damaged = "<plist><dict><key>Tracks</key>";
    WriteText(LibraryFile(), damaged);
    // A fresh instance reads the damaged file when Create runs.
    ITunesInstance broken(MakeSetup());
    std::shared_ptr<Application> application;
    EXPECT_EQ(Application::Create(broken, application), Status::Unreadable);
    // The problem names the file and why.
    EXPECT_EQ(broken.LibraryProblem().rfind(LibraryFile() + ": ", 0), 0u) << broken.LibraryProblem();
    // Beyond "path: ", some reason text must follow.
    EXPECT_GT(broken.LibraryProblem().size(), LibraryFile().size() + 2);
    const std::vector<uint8_t> kept = ReadBytes(LibraryFile());
    // The damaged bytes stay exactly as they were written.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
}

// A library file that was read or written before and is missing now (its drive not mounted, the file
// moved) is an error that names it: a new empty library in its place would empty every device synced
// with it. Only a user who never had one starts with a new library.
TEST_F(ApplicationTest, ALibraryUsedBeforeThatIsMissingIsAnErrorNotANewLibrary) {
    // Making a playlist writes the library file and records it as used. The application and
    // instance are then dropped so that the cases below start from disk.
    NewPlaylist(u"Party");
    app.reset();
    instance.reset();
    const std::string moved = folder.File("moved");
    struct Case {
        const char* name;
        std::function<void()> lose;
        std::function<void()> restore;
    };
    // Each case restores what it lost before the next case runs, so both cases start from the same
    // files.
    for (const Case& c : {
             Case{"the file moved", [&] { std::filesystem::rename(LibraryFile(), moved); },
                  [&] { std::filesystem::rename(moved, LibraryFile()); }},
             Case{"its whole folder gone", [&] { std::filesystem::rename(folder.File("iTunes"), moved); },
                  [&] { std::filesystem::rename(moved, folder.File("iTunes")); }},
         }) {
        SCOPED_TRACE(c.name);
        c.lose();
        ITunesInstance missing(MakeSetup());
        std::shared_ptr<Application> application;
        EXPECT_EQ(Application::Create(missing, application), Status::Unreadable);
        EXPECT_EQ(missing.LibraryProblem().rfind(LibraryFile() + ": No such file or directory", 0), 0u)
            << missing.LibraryProblem();
        EXPECT_FALSE(std::filesystem::exists(LibraryFile()));
        // Once the file is back, the library is read as it was.
        c.restore();
        // The same instance that answered Unreadable can be asked again, and then it opens the
        // restored file.
        ASSERT_EQ(Application::Create(missing, application), Status::Ok);
        EXPECT_NE(NamedPlaylistOf(*application, u"Party"), nullptr);
    }

    ITunesInstance::Setup otherUser = MakeSetup();
    // A record of used libraries that does not name this file, so its absence means a first start
    // and an empty library.
    otherUser.usedLibraryRecord = folder.File("other user/Used Libraries");
    std::filesystem::rename(LibraryFile(), moved);
    ITunesInstance fresh(otherUser);
    std::shared_ptr<Application> application;
    ASSERT_EQ(Application::Create(fresh, application), Status::Ok);
    EXPECT_EQ(NamedPlaylistOf(*application, u"Party"), nullptr);
}

// The place asked for has no library while a library used before exists elsewhere (the music folder
// moved): that is named rather than started over empty, and the user's answer holds from then on.
TEST_F(ApplicationTest, ALibraryUsedElsewhereIsNamedUsedOrForgotten) {
    NewPlaylist(u"Party");
    app.reset();
    instance.reset();
    ITunesInstance::Setup moved = MakeSetup();
    // The library asked for lies in another folder, one that holds no file.
    moved.libraryFile = folder.File("Musik/iTunes/iTunes Music Library.xml");
    {
        ITunesInstance asking(moved);
        std::shared_ptr<Application> application;
        EXPECT_EQ(Application::Create(asking, application), Status::Unreadable);
        // Missing() names both the place asked for and the library recorded as used before.
        EXPECT_EQ(asking.Missing().file, moved.libraryFile);
        EXPECT_EQ(asking.Missing().recorded, LibraryFile());
        EXPECT_NE(asking.LibraryProblem().find("the library used before is \"" + LibraryFile() + "\""),
                  std::string::npos)
            << asking.LibraryProblem();
        // After UseLibrary, the next Create on this instance opens the chosen file.
        ASSERT_TRUE(asking.UseLibrary(LibraryFile()));
        ASSERT_EQ(Application::Create(asking, application), Status::Ok);
        EXPECT_NE(NamedPlaylistOf(*application, u"Party"), nullptr);
        EXPECT_FALSE(asking.Missing().IsMissing());
    }
    // Another program on the same record opens the chosen library too.
    ITunesInstance other(moved);
    std::shared_ptr<Application> application;
    ASSERT_EQ(Application::Create(other, application), Status::Ok);
    EXPECT_NE(NamedPlaylistOf(*application, u"Party"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(moved.libraryFile));
}

// A library gone for good: once the user forgets the libraries used before, a new empty one starts.
TEST_F(ApplicationTest, ForgettingTheUsedLibrariesLetsANewLibraryStart) {
    NewPlaylist(u"Party");
    app.reset();
    instance.reset();
    // Here the file asked for is the recorded one itself, so Missing() reports no other recorded
    // library.
    std::filesystem::remove(LibraryFile());
    ITunesInstance missing(MakeSetup());
    std::shared_ptr<Application> application;
    ASSERT_EQ(Application::Create(missing, application), Status::Unreadable);
    EXPECT_EQ(missing.Missing().file, LibraryFile());
    EXPECT_TRUE(missing.Missing().recorded.empty());
    // Once the record is forgotten, Create starts an empty library and LibraryProblem is cleared.
    ASSERT_TRUE(missing.ForgetUsedLibraries());
    ASSERT_EQ(Application::Create(missing, application), Status::Ok);
    EXPECT_EQ(NamedPlaylistOf(*application, u"Party"), nullptr);
    EXPECT_TRUE(missing.LibraryProblem().empty());
}

TEST_F(ApplicationTest, ChangesReachTheSubscribersWithFourIDs) {
    auto sink = std::make_shared<RecordingSink>();
    uint32_t cookie = 0;
    ASSERT_EQ(app->Subscribe(sink, cookie), Status::Ok);
    const TrackList added = Add({Song("a.mp3"), Song("b.mp3")});
    ASSERT_EQ(added.size(), 2u);
    // `changed` and `deleted` each gain one entry per event. Adding two songs in one call is a
    // single event that lists both, in order, with nothing deleted.
    ASSERT_EQ(sink->changed.size(), 1u);
    EXPECT_EQ(sink->changed[0], (std::vector<ObjectIDs>{IDsOf(*added[0]), IDsOf(*added[1])}));
    EXPECT_TRUE(sink->deleted[0].empty());

    const std::shared_ptr<Playlist> party = NewPlaylist(u"Party");
    int32_t partyID = 0;
    ASSERT_EQ(party->GetPlaylistID(partyID), Status::Ok);
    std::shared_ptr<Track> inParty;
    ASSERT_EQ(party->AddTrack(*added[0], inParty), Status::Ok);
    const ObjectIDs track = IDsOf(*added[0]);
    ASSERT_EQ(added[0]->Delete(), Status::Ok);
    // Events so far: the add, the new playlist, adding the track to it, and the delete. That makes
    // index 3 the delete, which removes the track and changes "Party".
    ASSERT_EQ(sink->deleted.size(), 4u);
    EXPECT_EQ(sink->deleted[3], (std::vector<ObjectIDs>{track}));
    // A playlist is named by its source and playlist ids, with zero for the track and database
    // ids.
    EXPECT_EQ(sink->changed[3], (std::vector<ObjectIDs>{{track.sourceID, partyID, 0, 0}}));

    ASSERT_EQ(party->Delete(), Status::Ok);
    // Deleting the playlist reports the same playlist-level ids as deleted.
    EXPECT_EQ(sink->deleted.back(), (std::vector<ObjectIDs>{{track.sourceID, partyID, 0, 0}}));

    ASSERT_EQ(app->Unsubscribe(cookie), Status::Ok);
    // A cookie works once: a second Unsubscribe with it fails.
    EXPECT_EQ(app->Unsubscribe(cookie), Status::Failed);
    NewPlaylist(u"Unheard");
    // The four events above plus the playlist delete make five. The playlist made after
    // unsubscribing is not heard.
    EXPECT_EQ(sink->changed.size(), 5u);
}

TEST_F(ApplicationTest, FindsATrackByItsFourIDsAndNeverByAZero) {
    const TrackList added = Add({Song("a.mp3")});
    ASSERT_EQ(added.size(), 1u);
    const ObjectIDs ids = IDsOf(*added[0]);
    EXPECT_NE(ids.sourceID, 0);
    EXPECT_NE(ids.playlistID, 0);
    EXPECT_NE(ids.trackID, 0);
    // For a track reached through the library playlist, the database id equals the track id.
    EXPECT_EQ(ids.databaseID, ids.trackID);
    std::shared_ptr<Track> found;
    ASSERT_EQ(app->GetTrackByIDs(ids, found), Status::Ok);
    EXPECT_EQ(TextOf(*found), u"a");
    // The first four tuples zero one id each. The last moves the track and database ids together,
    // so it stays consistent but names no track.
    for (ObjectIDs wrong : {ObjectIDs{0, ids.playlistID, ids.trackID, ids.databaseID},
                            ObjectIDs{ids.sourceID, 0, ids.trackID, ids.databaseID},
                            ObjectIDs{ids.sourceID, ids.playlistID, 0, ids.databaseID},
                            ObjectIDs{ids.sourceID, ids.playlistID, ids.trackID, 0},
                            ObjectIDs{ids.sourceID, ids.playlistID, ids.trackID + 1, ids.databaseID + 1}})
        EXPECT_EQ(app->GetTrackByIDs(wrong, found), Status::Failed);
}

// The music folder comes from XDG_MUSIC_DIR. Install sets the process-wide instance that Create
// uses when it is given no instance.
TEST_F(ApplicationTest, TheRunningApplicationKeepsItsLibraryInTheUsersMusicFolder) {
    const std::string music = folder.File("My Music");
    setenv("XDG_MUSIC_DIR", music.c_str(), 1);
    ITunesInstance::Setup setup;
    setup.usedLibraryRecord = folder.File("data/Used Libraries");
    setup.tagReader = tags;
    // The quiet time is empty, and the test reads the file right after the change.
    setup.quietTime = {};
    ITunesInstance::Install(setup);
    std::shared_ptr<Application> running;
    ASSERT_EQ(Application::Create(running), Status::Ok);
    std::shared_ptr<Playlist> made;
    ASSERT_EQ(running->CreatePlaylist(u"Party", made), Status::Ok);

    const std::vector<uint8_t> bytes = ReadBytes(music + "/iTunes/iTunes Music Library.xml");
    const std::string text(bytes.begin(), bytes.end());
    const std::string folderLine = "\n\t<key>Music Folder</key><string>file://localhost" +
                                   PercentEncodedPath(folder.Path()) +
                                   "/My%20Music/iTunes/iTunes%20Music/</string>\n";
    EXPECT_NE(text.find(folderLine), std::string::npos) << text;
    EXPECT_NE(text.find("\n\t<key>Library Persistent ID</key><string>"), std::string::npos);

    // Installing an empty setup ends the running application, whose calls then answer Gone.
    ITunesInstance::Install({});
    std::u16string version;
    EXPECT_EQ(running->GetVersion(version), Status::Gone);
    // Removes the music folder variable so it does not reach later tests.
    unsetenv("XDG_MUSIC_DIR");
}

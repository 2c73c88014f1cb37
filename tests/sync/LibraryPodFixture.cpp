/*
 * Builds the fake iPod and the library helpers used by the sync tests. SetUp installs the library
 * tools and lays down an iPod folder with a copied empty database and preferences set to manual
 * update with library id 0. Songs are written as tagged mp3s and added to the library, then found
 * again by their file location for changing or deleting. Syncs are built with both lists, from the
 * library root marker and from the iPod root. The iPod is read back by the program's own database
 * reader and, when it is built in, by libgpod.
 */
#include "sync/LibraryPodFixture.h"

#include "foundation/AFile.h"
#include "foundation/RecordIO.h"
#include "library/ipod/ITunesDB.h"
#include "library/ipod/ITunesDBTrack.h"
#include "library/ipod/ITunesDBTrackList.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/songlists/ADirTunes.h"
#include "library/songlists/TestSongFiles.h"
#include "library/tools/LibraryTools.h"
#include "platform/itunes/Application.h"
#include "platform/itunes/Playlist.h"
#include "platform/itunes/Track.h"
#include "platform/itunes/TrackCollection.h"
#include "sync/SyncActionTexts.h"

#include <filesystem>
#include <fstream>

#ifdef ORVANTIS_WITH_GPOD
#include "tools/GpodView.h"
#endif

namespace fs = std::filesystem;
using namespace itunesapp;

namespace {

// The preferences are 32 bytes: the automatic update flag sits at byte 10 and the library id fills
// the 8 bytes from offset 12 through 19, so both fit inside the file.
constexpr uint64_t kPrefsSize = 32;
constexpr uint64_t kAutoUpdateOffset = 10;
constexpr uint64_t kLibraryIdOffset = 12;

std::string PrefsFile(const std::string& podRoot) {
    return podRoot + "/iPod_Control/iTunes/iTunesPrefs";
}

} // namespace

void LibraryPodFixture::SetUp() {
    TunesLibraryFixture::SetUp();
    SetLibraryPlayListName(AString(kLibraryPlayListName));
    LibraryTools::Install();
    // The presenter is registered process-wide, and TearDown sets it back to null before the base
    // tear down so no later test sees this fixture's presenter.
    ADirSong::SetToolActionPresenter(&toolPresenter);
    fs::create_directories(PodRoot() + "/iPod_Control/iTunes");
    fs::create_directories(PodRoot() + "/iPod_Control/Music");
    fs::copy_file(std::string(ORVANTIS_FIXTURES) + "/ipod/gpod-empty.itdb",
                  PodRoot() + "/iPod_Control/iTunes/iTunesDB");
    // Written only after the folders exist: manual update, library id 0.
    WritePodPrefs(false, 0);
}

void LibraryPodFixture::TearDown() {
    ADirSong::SetToolActionPresenter(nullptr);
    TunesLibraryFixture::TearDown();
}

std::string LibraryPodFixture::AddLibrarySong(const char* artist, const char* album, const char* title,
                                              const char* track) {
    const std::string path = dir.File(std::string("songs/") + title + ".mp3");
    WriteSongFile(path, MakeMp3(SongTags("Rock", artist, album, title, track)));
    AddToLibrary({path});
    return path;
}

void LibraryPodFixture::RemoveLibrarySong(const std::string& path) {
    ChangeLibrarySong(path, [](itunesapp::Track& track) { return track.Delete(); });
}

void LibraryPodFixture::ChangeLibrarySong(const std::string& path,
                                          const std::function<itunesapp::Status(itunesapp::Track&)>& change) {
    std::shared_ptr<Application> app;
    std::shared_ptr<Playlist> library;
    std::shared_ptr<TrackCollection> tracks;
    int32_t count = 0;
    ASSERT_EQ(Application::Create(app), Status::Ok);
    ASSERT_EQ(app->GetLibraryPlaylist(library), Status::Ok);
    ASSERT_EQ(library->GetTracks(tracks), Status::Ok);
    ASSERT_EQ(tracks->GetCount(count), Status::Ok);
    // Collection indices run from 1 through count inclusive. The first track whose location equals
    // the path exactly is changed and the search stops; a track whose location cannot be read is
    // skipped, and if none matches the test fails.
    for (int32_t i = 1; i <= count; ++i) {
        std::shared_ptr<Track> track;
        std::string location;
        ASSERT_EQ(tracks->GetItem(i, track), Status::Ok);
        if (track->GetLocation(location) == Status::Ok && location == path) {
            ASSERT_EQ(change(*track), Status::Ok);
            return;
        }
    }
    FAIL() << "no track of " << path;
}

bool LibraryPodFixture::PreparePodWithGpod(const char* model, const std::string& name) {
#ifdef ORVANTIS_WITH_GPOD
    // The folder may be a volume mounted for the test: only what it holds goes.
    fs::create_directories(PodRoot());
    // Only the folder's contents are removed, not the folder itself, which may be a mounted
    // volume.
    for (const auto& item : fs::directory_iterator(PodRoot()))
        fs::remove_all(item.path());
    return MakePodWithGpod(PodRoot(), model, name);
#else
    (void)model;
    (void)name;
    return false;
#endif
}

void LibraryPodFixture::WritePodPrefs(bool automaticUpdate, uint64_t libraryId) const {
    std::string bytes(kPrefsSize, '\0');
    bytes[kAutoUpdateOffset] = automaticUpdate ? 1 : 0;
    // Little-endian: byte i takes bits 8i to 8i+7, so id 0x0102 puts 0x02 at offset 12, 0x01 at
    // offset 13 and zeros in the other six bytes.
    for (int i = 0; i < 8; ++i)
        bytes[kLibraryIdOffset + i] = static_cast<char>(libraryId >> (8 * i));
    std::ofstream(PrefsFile(PodRoot()), std::ios::binary) << bytes;
}

uint64_t LibraryPodFixture::PodLibraryId() const {
    AFile prefs;
    uint64_t id = 0;
    // Reads the same 8 bytes at offset 12 that WritePodPrefs writes; a failed open, seek or read
    // is only recorded as a non-fatal expectation, and the function still returns whatever id
    // holds.
    EXPECT_EQ(prefs.Open(AString(PrefsFile(PodRoot()).c_str()), AFile::kModeRead, false), 0);
    EXPECT_EQ(prefs.Seek(kLibraryIdOffset), 0);
    EXPECT_EQ(recordio::ReadU64(prefs, id), 0);
    return id;
}

std::unique_ptr<ASyncLib> LibraryPodFixture::MakeSync(uint32_t direction, uint32_t deleteMode) {
    auto sync = std::make_unique<ASyncLib>(ADir::kTypeTunes, ADir::kTypePodDB, &progress);
    sync->SetDirection(direction);
    sync->SetDeleteMode(deleteMode);
    sync->SetPresenter(&presenter);
    const AString libraryRoot(ADirTunes::kRootMarker);
    const AString podRoot(PodRoot().c_str());
    sync->BuildList1(&libraryRoot, CancelCallback(), false, false);
    sync->BuildList2(&podRoot, CancelCallback(), false, false);
    return sync;
}

int LibraryPodFixture::Run(ASyncLib& sync, const CancelCallback& cancel) {
    shown.clear();
    user.messages.clear();
    // shown and user.messages are cleared first, so checks made after the run see only this run's
    // actions and messages.
    return sync.Sync(cancel, ASync::kBuildList1 | ASync::kBuildList2, false);
}

std::multimap<std::string, std::string> LibraryPodFixture::TracksOnPod() const {
    ITunesDB db;
    const AString drive(PodRoot().c_str());
    EXPECT_EQ(db.ReadLibrary(&drive, true, nullptr, nullptr), 0);
    std::multimap<std::string, std::string> tracks;
    // A database without a track list yields an empty map; a multimap keeps every title that is
    // met more than once.
    if (const ITunesDBTrackList* list = db.GetRoot().GetTrackList()) {
        list->ForEachTrack([&](ITunesDBTrack& track) {
            tracks.emplace(track.GetTitle().ToUtf8(), track.GetPath().ToUtf8());
        });
    }
    return tracks;
}

std::set<std::string> LibraryPodFixture::FilesInPodMusic() const {
    std::set<std::string> files;
    const fs::path music = PodRoot() + "/iPod_Control/Music";
    // A missing music folder gives an empty set, because the directory iterator would throw on a
    // path that does not exist.
    if (!fs::exists(music))
        return files;
    for (const auto& item : fs::recursive_directory_iterator(music)) {
        if (item.is_regular_file())
            files.insert("/" + fs::relative(item.path(), PodRoot()).string());
    }
    return files;
}

std::vector<std::string> LibraryPodFixture::ShownActions(const ASync& sync, const SyncActionTexts& texts) {
    std::vector<std::string> lines;
    for (int i = 0; i < sync.GetActionCount(); ++i) {
        const SyncAction& action = *sync.GetAction(i);
        // displayIndex picks the action's text out of texts.
        lines.push_back(texts.texts[action.displayIndex].ToUtf8() + " | " + action.text1.ToUtf8() + " | " +
                        action.text2.ToUtf8());
    }
    return lines;
}

bool ReadPodWithGpod(const std::string& mountPoint, std::map<std::string, std::string>& files) {
#ifdef ORVANTIS_WITH_GPOD
    // Without libgpod the function returns false and leaves files as they were.
    files = ReadWithGpod(mountPoint).files;
    return true;
#else
    (void)mountPoint;
    (void)files;
    return false;
#endif
}

std::set<std::string> TitlesOnPodWithGpod(const std::string& mountPoint) {
    std::set<std::string> titles;
    std::map<std::string, std::string> files;
    // Keeps only the titles, so without libgpod the result is empty.
    if (ReadPodWithGpod(mountPoint, files))
        for (const auto& [title, file] : files)
            titles.insert(title);
    return titles;
}

// A seeded random walk over the library and an iPod that libgpod prepared, kept in step by "Sync iTunes
// and iPod": the user adds, changes and deletes songs in the library (through the music application)
// and on the iPod (with libgpod) between runs; runs are healthy, or stopped short by a full or
// read-only iPod (a volume of its own), "Quit operation?" answered Yes after an error, a cancel, deletes
// answered "No" or a kill of the process midway; now and then everything starts anew: the sync set
// saved, the music application started again, the set read back; at times the iPod is restored or
// another library takes the library's place. Every run keeps the rules of
// WalkInvariants.

#include "foundation/FileOps.h"
#include "library/itunes/ITunesTrackValues.h"
#include "library/songlists/TestSongFiles.h"
#include "platform/itunes/Application.h"
#include "platform/itunes/Playlist.h"
#include "platform/itunes/Track.h"
#include "platform/itunes/TrackCollection.h"
#include "serverprogram/LibraryHome.h"
#include "support/RandomWalk.h"
#include "support/WalkSetPairing.h"
#include "sync/GpodUserChanges.h"
#include "sync/SmallPodFixture.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

#ifdef ORVANTIS_WITH_GPOD
#include "tools/GpodView.h"
#endif

namespace fs = std::filesystem;
using namespace itunesapp;

namespace {

constexpr int kRunsInCi = 200;
constexpr const char* kGenre = "Rock";
constexpr const char* kArtist = "Walk Band";
constexpr const char* kAlbum = "Walk Album";
constexpr const char* kPodFolder = "F07";
constexpr const char* kPodModel = "MA147";
constexpr int kFramesPerVersion = 3;
constexpr auto kChildLimit = std::chrono::seconds(120);
constexpr const char* kFillerName = "room.fill";

std::vector<uint8_t> SongBytes(const std::string& name, int version) {
    TestSongTags tags = SongTags(kGenre, kArtist, kAlbum, name.c_str(), "1");
    tags.audioFrames += kFramesPerVersion * version;
    return MakeMp3(tags);
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void WriteDated(const std::string& path, const std::vector<uint8_t>& bytes, int64_t unixTime) {
    WriteSongFile(path, bytes);
    SetFileModTime(AString(path.c_str()), UnixToMacTime(unixTime), false);
}

// Title -> file of every track of the library, as another program reads the library file.
std::map<std::string, std::string> LibraryFiles(ITunesInstance& instance) {
    std::shared_ptr<Application> app;
    std::shared_ptr<Playlist> library;
    std::shared_ptr<TrackCollection> tracks;
    int32_t count = 0;
    std::map<std::string, std::string> files;
    if (Application::Create(instance, app) != Status::Ok || app->GetLibraryPlaylist(library) != Status::Ok ||
        library->GetTracks(tracks) != Status::Ok || tracks->GetCount(count) != Status::Ok)
        return files;
    for (int32_t i = 1; i <= count; ++i) {
        std::shared_ptr<Track> track;
        ITunesTrackValues values;
        if (tracks->GetItem(i, track) == Status::Ok && values.ReadAll(*track) == 0)
            files[values.name.ToUtf8()] = values.location;
    }
    return files;
}

class LibraryPodWalk : public SmallPodFixture, public WalkSetPairing {
protected:
    LibraryPodWalk() : WalkSetPairing(progress, user, kChildLimit) {}

    void SetUp() override {
        SmallPodFixture::SetUp();
        if (IsSkipped())
            return;
        auto sync = MakeSync(kDirectionBoth, 1);
        // Songs taken off the iPod leave it: its small volume would fill up with them.
        for (ADir* list : {&sync->GetDirectory2(), &sync->GetSnapshot2()})
            list->SetKeepRemovedFiles(0);
        m_set->SetPresenter(&Presenter());
        ASSERT_EQ(m_set->AddSync(std::move(sync)), 0);
    }

    class LibrarySide : public WalkSide {
    public:
        explicit LibrarySide(LibraryPodWalk& walk) : m_walk(walk) {}
        std::string Name() const override { return "library"; }
        Songs Read() override {
            Songs songs;
            for (const auto& [title, file] : Files())
                songs[title] = Text(ReadBytes(file));
            return songs;
        }
        void Add(const std::string& name, int version, int64_t unixTime) override {
            const std::string path = m_walk.dir.File("songs/" + name + ".mp3");
            WriteDated(path, SongBytes(name, version), unixTime);
            m_walk.AddToLibrary({path});
        }
        void Change(const std::string& name, int version, int64_t unixTime) override {
            WriteDated(Files().at(name), SongBytes(name, version), unixTime);
        }
        void Remove(const std::string& name) override { m_walk.RemoveLibrarySong(Files().at(name)); }

    private:
        std::map<std::string, std::string> Files() const { return LibraryFiles(*m_walk.OtherProgram()); }
        LibraryPodWalk& m_walk;
    };

    class PodSide : public WalkSide {
    public:
        explicit PodSide(LibraryPodWalk& walk) : m_walk(walk) {}
        std::string Name() const override { return "iPod"; }
        Songs Read() override {
            Songs songs;
#ifdef ORVANTIS_WITH_GPOD
            for (const auto& [title, file] : ReadWithGpod(m_walk.PodRoot()).files)
                songs[title] = file.empty() ? std::string() : Text(ReadBytes(file));
#endif
            return songs;
        }
        void Add(const std::string& name, int version, int64_t unixTime) override {
            const GpodSong song{name, kArtist, kAlbum, kGenre, 1};
            const std::string file = "W" + std::to_string(++m_added) + ".mp3";
            EXPECT_TRUE(AddSongWithGpod(m_walk.PodRoot(), song, kPodFolder, file, SongBytes(name, version),
                                        unixTime));
        }
        void Change(const std::string& name, int version, int64_t unixTime) override {
            EXPECT_TRUE(ChangeSongWithGpod(m_walk.PodRoot(), name, SongBytes(name, version), unixTime));
        }
        void Remove(const std::string& name) override {
            EXPECT_TRUE(RemoveTrackWithGpod(m_walk.PodRoot(), name));
        }

    private:
        LibraryPodWalk& m_walk;
        int m_added = 0;
    };

    WalkSide& Side(int side) override {
        if (side == 1)
            return m_library;
        return m_pod;
    }

    // The iPod restored: an empty database of the same device, its song files gone.
    bool EmptySide(int side) override {
        if (side != 2)
            return false;
        fs::remove_all(PodRoot() + "/iPod_Control/Music");
        EXPECT_TRUE(PreparePodWithGpod(kPodModel));
        return true;
    }

    // The library file in the music folder replaced, while the programs were closed, by another
    // library with the same songs.
    bool SwapLibrary() override {
        EXPECT_EQ(SaveSet(), 0);
        ITunesInstance::Running().Flush();
        LibraryHome(dir.Path()).Renew();
        StartAnew();
        return true;
    }

private:
    SyncSet& Set() override { return *m_set; }
    int SaveSet() override { return m_set->Save(SetFile()); }

    // The music application and the set as the program's next start finds them.
    void StartAnew() override {
        m_set.reset();
        TunesLibraryFixture::Restart();
        m_set = std::make_unique<SyncSet>(&progress);
        m_set->SetPresenter(&Presenter());
        EXPECT_EQ(m_set->Load(SetFile()), 0);
    }

    std::function<void()> Obstruct(RunStop stop, int) override {
        if (stop == RunStop::ReadOnlyTarget) {
            volume->RemountReadOnly();
            return [this] { volume->RemountWritable(); };
        }
        const std::string filler = PodRoot() + "/" + kFillerName;
        MountedTmpfs::FillUpTo(filler, 0);
        return [filler] { fs::remove(filler); };
    }

    AString SetFile() const { return AString(dir.File("library.sync").c_str()); }

    LibrarySide m_library{*this};
    PodSide m_pod{*this};
    std::unique_ptr<SyncSet> m_set = std::make_unique<SyncSet>(&progress);
};

} // namespace

TEST_F(LibraryPodWalk, RunsOfEveryKindKeepTheUsersSongsAsMeant) {
    RandomWalk(*this, WalkSettingsFromEnvironment(kRunsInCi)).Walk();
}

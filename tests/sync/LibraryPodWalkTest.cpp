// A seeded random walk over the library and an iPod that libgpod prepared, kept in step by "Sync iTunes
// and iPod": the user adds, changes and deletes songs in the library (through the music application)
// and on the iPod (with libgpod) between runs; runs are healthy, or stopped short by a full or
// read-only iPod (a volume of its own), "Quit operation?" answered Yes after an error, a cancel, deletes
// answered "No" or a kill of the process midway; now and then everything starts anew: the sync set
// saved, the music application started again, the set read back. Every run keeps the rules of
// WalkInvariants.

#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/itunes/ITunesTrackValues.h"
#include "library/songlists/TestSongFiles.h"
#include "platform/itunes/Application.h"
#include "platform/itunes/Playlist.h"
#include "platform/itunes/Track.h"
#include "platform/itunes/TrackCollection.h"
#include "support/KilledChild.h"
#include "support/RandomWalk.h"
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
constexpr int kFramesPerVersion = 3;
constexpr int kButtonYes = 0;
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

class LibraryPodWalk : public SmallPodFixture, public WalkPairing {
protected:
    void SetUp() override {
        SmallPodFixture::SetUp();
        if (IsSkipped())
            return;
        auto sync = MakeSync(kDirectionBoth, 1);
        // Songs taken off the iPod leave it: its small volume would fill up with them.
        for (ADir* list : {&sync->GetDirectory2(), &sync->GetSnapshot2()})
            list->SetKeepRemovedFiles(0);
        m_set->SetPresenter(&m_presenter);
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
    std::vector<RunStop> Stops() const override {
        return {RunStop::FullTarget,       RunStop::ReadOnlyTarget, RunStop::QuitAfterError,
                RunStop::CancelDuringCopy, RunStop::DeleteDeclined, RunStop::Killed};
    }

    int Run(std::optional<RunStop> stop, int point) override {
        m_hadActions = false;
        m_performing = false;
        Sync().SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        Sync().SetStopOnError(0);
        if (!stop)
            return RunSet(CancelCallback());
        int result = 0;
        switch (*stop) {
        case RunStop::FullTarget: {
            const std::string filler = PodRoot() + "/" + kFillerName;
            MountedTmpfs::FillUpTo(filler, 0);
            result = RunSet(CancelCallback());
            fs::remove(filler);
            break;
        }
        case RunStop::ReadOnlyTarget:
            volume->RemountReadOnly();
            result = RunSet(CancelCallback());
            volume->RemountWritable();
            break;
        case RunStop::QuitAfterError:
            Sync().SetStopOnError(1);
            m_loseASource = true;
            result = RunSet(CancelCallback());
            m_loseASource = false;
            PutBackTheLostSource();
            break;
        case RunStop::CancelDuringCopy: {
            int asked = 0;
            result = RunSet([&] { return m_performing && ++asked >= point; });
            break;
        }
        case RunStop::DeleteDeclined:
            Sync().SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerAsk});
            result = RunSet(CancelCallback());
            break;
        case RunStop::Killed:
            result = RunKilled(point);
            break;
        }
        return result;
    }

    bool LastRunHadActions() const override {
        return m_hadActions;
    }

    void Restart() override {
        EXPECT_EQ(m_set->Save(SetFile()), 0);
        StartAnew();
    }

    std::string TakeLog() override {
        const std::string log = progress.PendingLog().ToUtf8();
        const std::string taken = log.substr(std::min(m_logTaken, log.size()));
        m_logTaken = log.size();
        return taken;
    }

private:
    ASyncLib& Sync() const {
        return static_cast<ASyncLib&>(*m_set->GetSync(0));
    }
    AString SetFile() const {
        return AString(dir.File("library.sync").c_str());
    }

    // The music application and the set as the program's next start finds them.
    void StartAnew() {
        m_set.reset();
        TunesLibraryFixture::Restart();
        m_set = std::make_unique<SyncSet>(&progress);
        m_set->SetPresenter(&m_presenter);
        EXPECT_EQ(m_set->Load(SetFile()), 0);
    }

    int RunSet(const CancelCallback& cancel) {
        const int result = m_set->Run(cancel);
        EXPECT_EQ(m_set->Save(SetFile()), 0);
        return result;
    }

    int RunKilled(int point) {
        EXPECT_EQ(m_set->Save(SetFile()), 0);
        const ChildEnd end = RunInChild(
            [&] { return RunSet(KillingCancel([this] { return m_performing; }, point)); }, kChildLimit);
        EXPECT_FALSE(end.timedOut) << "the killed run's child did not end";
        StartAnew();
        return end.Killed() ? kRunKilled : (end.Succeeded() ? 0 : -1);
    }

    // The file of the first copy disappears while the list is shown: the copy fails.
    void LoseASource(ASync& sync) {
        for (int i = 0; i < sync.GetActionCount(); ++i) {
            const SyncAction& action = *sync.GetAction(i);
            if (action.code != kActionCopy)
                continue;
            const bool inLibrary =
                action.pathA.GetCString().starts_with(sync.GetDirectory1().GetRootPath().GetCString());
            ADir& list = inLibrary ? sync.GetDirectory1() : sync.GetDirectory2();
            AString file;
            if (list.GetFullPath(action.pathA, file, 0) != 0)
                continue;
            m_lost = file.ToUtf8();
            fs::rename(m_lost, m_lost + ".away");
            m_user.QueueAnswers({kButtonYes});
            return;
        }
    }

    void PutBackTheLostSource() {
        if (m_lost.empty())
            return;
        fs::rename(m_lost + ".away", m_lost);
        m_lost.clear();
    }

    LibrarySide m_library{*this};
    PodSide m_pod{*this};
    size_t m_logTaken = 0;
    bool m_hadActions = false;
    bool m_performing = false;
    bool m_loseASource = false;
    std::string m_lost;
    RecordingUserInterface& m_user = user;
    HeadlessActionPresenter m_presenter{[this](ASync& sync, const SyncActionTexts&) {
        m_hadActions = true;
        m_performing = true;
        if (m_loseASource)
            LoseASource(sync);
        return true;
    }};
    std::unique_ptr<SyncSet> m_set = std::make_unique<SyncSet>(&progress);
};

} // namespace

TEST_F(LibraryPodWalk, RunsOfEveryKindKeepTheUsersSongsAsMeant) {
    RandomWalk(*this, WalkSettingsFromEnvironment(kRunsInCi)).Walk();
}

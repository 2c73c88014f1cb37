// A seeded random walk over this computer's library and another computer's, kept in step by "Sync
// iTunes and remote iTunes" with deletions: the server program runs as a process of its own. Between
// runs the users add, change and delete songs in either library file (Python's property-list code,
// with the music application or the server program stopped) or through the server; runs are healthy,
// or stopped short by a full disk or a read-only library there (a volume of its own), "Quit
// operation?" answered Yes after an error, a cancel, deletes answered "No" or a kill of this process
// midway; now and then this program starts again, and with it at times the server program; at times the
// other computer's library is emptied or another library takes this one's place. Every run
// keeps the rules of WalkInvariants.

#include "RemoteSongSyncFixture.h"
#include "ServerLibraryVolume.h"
#include "foundation/FileOps.h"
#include "library/songlists/TestSongFiles.h"
#include "support/RandomWalk.h"
#include "support/WalkSetPairing.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each run talks to the other computer several times: a short walk keeps the suite within minutes.
constexpr int kRunsInCi = 40;
constexpr const char* kGenre = "Rock";
constexpr const char* kArtist = "Walk Band";
constexpr const char* kAlbum = "Walk Album";
constexpr int kFramesPerVersion = 3;
constexpr auto kChildLimit = std::chrono::seconds(120);

std::string SongBytes(const std::string& name, int version) {
    TestSongTags tags = SongTags(kGenre, kArtist, kAlbum, name.c_str(), "1");
    tags.audioFrames += kFramesPerVersion * version;
    const std::vector<uint8_t> bytes = MakeMp3(tags);
    return std::string(bytes.begin(), bytes.end());
}

HelperSong WalkSong(const std::string& name) {
    return {"", std::string(kArtist) + "/" + kAlbum + "/" + name + ".mp3", name, kArtist, kAlbum, kGenre, 1};
}

void WriteDated(const std::string& path, const std::string& bytes, int64_t unixTime) {
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    SetFileModTime(AString(path.c_str()), UnixToMacTime(unixTime), false);
}

// A library as its user sees it: its songs by name, changed in its library file while the program that
// keeps it is stopped.
class LibrarySide : public WalkSide {
public:
    Songs Read() override {
        Songs songs;
        // A song whose file is gone reads as empty, which no version of a song is.
        for (const auto& [name, file] : Library().Songs()) {
            const std::vector<uint8_t> bytes = fs::exists(file) ? ReadBytes(file) : std::vector<uint8_t>();
            songs[name] = std::string(bytes.begin(), bytes.end());
        }
        return songs;
    }
    void Add(const std::string& name, int version, int64_t unixTime) override {
        WhileStopped([&] {
            const HelperSong song = WalkSong(name);
            WriteDated(Library().FileOf(song), SongBytes(name, version), unixTime);
            Library().AddInPlace({song});
        });
    }
    void Change(const std::string& name, int version, int64_t unixTime) override {
        WhileStopped([&] {
            const std::string file = Library().Songs().at(name);
            WriteDated(file, SongBytes(name, version), unixTime);
            Library().Touch(file);
        });
    }
    void Remove(const std::string& name) override {
        WhileStopped([&] { Library().Remove(Library().Songs().at(name)); });
    }

protected:
    virtual const LibraryHome& Library() const = 0;
    virtual void WhileStopped(const std::function<void()>& change) = 0;
};

class RemoteWalk : public RemoteSongSyncFixture, public WalkSetPairing {
protected:
    RemoteWalk() : WalkSetPairing(progress, m_user, kChildLimit) {}

    void PrepareServerHome() override {
        m_volume = std::make_unique<ServerLibraryVolume>(serverHome.Path(), true);
    }

    void SetUp() override {
        RemoteSongSyncFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!m_volume->IsMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
        // The walk's songs are its own: both libraries start empty.
        QuitLocalApplication();
        for (const auto& [name, file] : localLibrary.Songs())
            localLibrary.Remove(file);
        RestartServer([&] {
            for (const auto& [name, file] : server->Library().Songs())
                server->Library().Remove(file);
        });
        MakeSet();
    }

    void TearDown() override {
        if (m_volume && m_volume->IsMounted())
            m_volume->RemountWritable();
        RemoteSongSyncFixture::TearDown();
    }

    WalkSide& Side(int side) override {
        if (side == 1)
            return m_local;
        return m_remote;
    }

    // The other computer's library emptied while its server program was stopped.
    bool EmptySide(int side) override {
        if (side != 2)
            return false;
        RestartServer([&] {
            for (const auto& [name, file] : server->Library().Songs())
                server->Library().Remove(file);
        });
        return true;
    }

    // This computer's library file replaced by another library with the same songs.
    bool SwapLibrary() override {
        QuitLocalApplication();
        localLibrary.Renew();
        return true;
    }

private:
    // This computer's library, whose music application quits before its file is read or changed.
    class LocalSide : public LibrarySide {
    public:
        explicit LocalSide(RemoteWalk& walk) : m_walk(walk) {}
        std::string Name() const override { return "this computer's library"; }
        Songs Read() override {
            QuitLocalApplication();
            return LibrarySide::Read();
        }

    private:
        const LibraryHome& Library() const override { return m_walk.localLibrary; }
        void WhileStopped(const std::function<void()>& change) override {
            QuitLocalApplication();
            change();
        }
        RemoteWalk& m_walk;
    };

    // The other computer's user deletes every other song through its server, as a sync of a third
    // computer would, and makes every other change in its library file while the server program is
    // stopped.
    class RemoteSide : public LibrarySide {
    public:
        explicit RemoteSide(RemoteWalk& walk) : m_walk(walk) {}
        std::string Name() const override { return "the other computer's library"; }
        void Remove(const std::string& name) override {
            if (++m_removals % 2 == 0)
                return LibrarySide::Remove(name);
            m_walk.RemoveThroughServer(Library().Songs().at(name), false);
        }

    private:
        const LibraryHome& Library() const override { return m_walk.server->Library(); }
        void WhileStopped(const std::function<void()>& change) override { m_walk.RestartServer(change); }
        RemoteWalk& m_walk;
        int m_removals = 0;
    };

    SyncSet& Set() override { return m_set->Set(); }
    int SaveSet() override { return m_set->Save(); }

    // This program starts again; every other time the server program does too.
    void StartAnew() override {
        const bool serverToo = ++m_restarts % 2 == 0;
        RestartMainProgram(m_set, [&] {
            if (serverToo)
                RestartServer();
        });
        m_set->SetSeams(&Presenter(), nullptr);
    }

    std::function<void()> Obstruct(RunStop stop, int) override {
        if (stop == RunStop::ReadOnlyTarget) {
            m_volume->RemountReadOnly();
            return [this] { m_volume->RemountWritable(); };
        }
        m_volume->Fill();
        return [this] { m_volume->MakeRoom(); };
    }

    void MakeSet() {
        m_set = HostSet();
        m_set->SetSeams(&Presenter(), nullptr);
    }

    RecordingUserInterface m_user;
    std::unique_ptr<ServerLibraryVolume> m_volume;
    std::unique_ptr<DeviceSyncSet> m_set;
    LocalSide m_local{*this};
    RemoteSide m_remote{*this};
    int m_restarts = 0;
};

} // namespace

TEST_F(RemoteWalk, RunsOfEveryKindKeepTheUsersSongsAsMeant) {
    RandomWalk(*this, WalkSettingsFromEnvironment(kRunsInCi)).Walk();
}

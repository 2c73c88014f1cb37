// A seeded random walk over two folders kept in step by "Sync with deletions": the user adds, changes
// and deletes songs on either side between runs; runs are healthy, or stopped short by a full or
// read-only folder (each a volume of its own), "Quit operation?" answered Yes after an error, a cancel,
// deletes answered "No" or a kill of the process midway; now and then everything starts anew from the
// saved sync set, or a folder's drive comes back empty. Every run keeps the rules of WalkInvariants.

#include "foundation/AProgress.h"
#include "library/entries/SongFilters.h"
#include "support/MountedTmpfs.h"
#include "support/RandomWalk.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "support/WalkSetPairing.h"
#include "sync/ASync.h"
#include "sync/SyncFolders.h"
#include "sync/SyncSet.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRunsInCi = 200;
constexpr const char* kSongType = ".mp3";
// Takes a volume's room; the sync lists no file of its type.
constexpr const char* kFillerName = "room.fill";
constexpr const char* kFillerTypes = ":fill:";
constexpr const char* kVolumeSize = "2m";
constexpr auto kChildLimit = std::chrono::seconds(60);

// A song's bytes: its name and version, and more of them for a later version.
std::string SongBytes(const std::string& name, int version) {
    return name + " version " + std::to_string(version) + "\n" +
           std::string(64 + 97 * version, char('a' + version % 26));
}

class FolderSide : public WalkSide {
public:
    FolderSide(SyncFolders& folders, int side) : m_folders(folders), m_side(side) {}

    std::string Name() const override { return m_side == 1 ? "folder 1" : "folder 2"; }
    Songs Read() override {
        Songs songs;
        for (const auto& [file, bytes] : m_folders.Tree(m_side)) {
            if (file.ends_with(kSongType))
                songs[file.substr(0, file.size() - std::string(kSongType).size())] = bytes;
        }
        return songs;
    }
    void Add(const std::string& name, int version, int64_t unixTime) override {
        m_folders.Put(m_side, name + kSongType, SongBytes(name, version), unixTime);
    }
    void Change(const std::string& name, int version, int64_t unixTime) override {
        Add(name, version, unixTime);
    }
    void Remove(const std::string& name) override { m_folders.Remove(m_side, name + kSongType); }

private:
    SyncFolders& m_folders;
    int m_side;
};

class FolderPairing : public WalkSetPairing {
public:
    FolderPairing() : WalkSetPairing(m_progress, m_user, kChildLimit) {
        for (int side : {1, 2})
            m_volumes[side - 1] = std::make_unique<MountedTmpfs>(m_folders.Path(side, ""), kVolumeSize);
        auto sync = m_folders.MakeSync(kDirectionBoth, 1, &m_progress);
        sync->SetTypeExcludeList(AString(kFillerTypes));
        sync->SetTypeFilterMode(SongFilter::kDropListed);
        m_set->SetPresenter(&Presenter());
        m_set->AddSync(std::move(sync));
    }
    ~FolderPairing() override {
        for (const auto& volume : m_volumes)
            if (volume->IsMounted())
                volume->RemountWritable();
    }
    bool IsMounted() const { return m_volumes[0]->IsMounted() && m_volumes[1]->IsMounted(); }

    WalkSide& Side(int side) override { return side == 1 ? m_side1 : m_side2; }

    // The folder's drive comes back empty, as a new or wiped one mounted in its place.
    bool EmptySide(int side) override {
        for (const auto& [file, bytes] : m_folders.Tree(side))
            m_folders.Remove(side, file);
        return true;
    }

private:
    SyncSet& Set() override { return *m_set; }
    int SaveSet() override { return m_set->Save(SetFile()); }
    void StartAnew() override {
        m_set = std::make_unique<SyncSet>(&m_progress);
        m_set->SetPresenter(&Presenter());
        EXPECT_EQ(m_set->Load(SetFile()), 0);
    }

    // Either folder, as the point chooses.
    std::function<void()> Obstruct(RunStop stop, int point) override {
        const int side = point % 2 + 1;
        if (stop == RunStop::ReadOnlyTarget) {
            m_volumes[side - 1]->RemountReadOnly();
            return [this, side] { m_volumes[side - 1]->RemountWritable(); };
        }
        const std::string filler = m_folders.Path(side, kFillerName);
        MountedTmpfs::FillUpTo(filler, 0);
        return [filler] { fs::remove(filler); };
    }

    AString SetFile() const { return AString(m_setFolder.File("folders.sync").c_str()); }

    SyncFolders m_folders;
    TempDir m_setFolder;
    std::unique_ptr<MountedTmpfs> m_volumes[2];
    AProgress m_progress;
    RecordingUserInterface m_user;
    FolderSide m_side1{m_folders, 1};
    FolderSide m_side2{m_folders, 2};
    std::unique_ptr<SyncSet> m_set = std::make_unique<SyncSet>(&m_progress);
};

} // namespace

TEST(FolderWalk, RunsOfEveryKindKeepTheUsersSongsAsMeant) {
    FolderPairing pairing;
    if (!pairing.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    RandomWalk(pairing, WalkSettingsFromEnvironment(kRunsInCi)).Walk();
}

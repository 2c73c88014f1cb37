// A seeded random walk over two folders kept in step by "Sync with deletions": the user adds, changes
// and deletes songs on either side between runs; runs are healthy, or stopped short by a full or
// read-only folder (each a volume of its own), "Quit operation?" answered Yes after an error, a cancel,
// deletes answered "No" or a kill of the process midway; now and then everything starts anew from the
// saved sync set. Every run keeps the rules of WalkInvariants.

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "library/entries/SongFilters.h"
#include "support/KilledChild.h"
#include "support/MountedTmpfs.h"
#include "support/RandomWalk.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "sync/ASync.h"
#include "sync/HeadlessActionPresenter.h"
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
constexpr int kButtonYes = 0;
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

class FolderPairing : public WalkPairing {
public:
    FolderPairing() {
        for (int side : {1, 2})
            m_volumes[side - 1] = std::make_unique<MountedTmpfs>(m_folders.Path(side, ""), kVolumeSize);
        auto sync = m_folders.MakeSync(kDirectionBoth, 1, &m_progress);
        sync->SetTypeExcludeList(AString(kFillerTypes));
        sync->SetTypeFilterMode(SongFilter::kDropListed);
        m_set->SetPresenter(&m_presenter);
        m_set->AddSync(std::move(sync));
    }
    ~FolderPairing() override {
        for (const auto& volume : m_volumes)
            if (volume->IsMounted())
                volume->RemountWritable();
    }
    bool IsMounted() const { return m_volumes[0]->IsMounted() && m_volumes[1]->IsMounted(); }

    WalkSide& Side(int side) override { return side == 1 ? m_side1 : m_side2; }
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
        const int side = point % 2 + 1;
        int result = 0;
        switch (*stop) {
        case RunStop::FullTarget: {
            const std::string filler = m_folders.Path(side, kFillerName);
            MountedTmpfs::FillUpTo(filler, 0);
            result = RunSet(CancelCallback());
            fs::remove(filler);
            break;
        }
        case RunStop::ReadOnlyTarget:
            m_volumes[side - 1]->RemountReadOnly();
            result = RunSet(CancelCallback());
            m_volumes[side - 1]->RemountWritable();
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
        case RunStop::Killed:
            result = RunKilled(point);
            break;
        case RunStop::DeleteDeclined:
            Sync().SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerAsk});
            result = RunSet(CancelCallback());
            break;
        }
        return result;
    }

    bool LastRunHadActions() const override { return m_hadActions; }

    void Restart() override {
        m_set->Save(SetFile());
        LoadSet();
    }

    std::string TakeLog() override {
        const std::string log = m_progress.PendingLog().ToUtf8();
        const std::string taken = log.substr(std::min(m_logTaken, log.size()));
        m_logTaken = log.size();
        return taken;
    }

private:
    ASync& Sync() const { return *m_set->GetSync(0); }
    AString SetFile() const { return AString(m_setFolder.File("folders.sync").c_str()); }

    void LoadSet() {
        m_set = std::make_unique<SyncSet>(&m_progress);
        m_set->SetPresenter(&m_presenter);
        EXPECT_EQ(m_set->Load(SetFile()), 0);
    }

    // A run as the window makes it: the set saved after it.
    int RunSet(const CancelCallback& cancel) {
        const int result = m_set->Run(cancel);
        EXPECT_EQ(m_set->Save(SetFile()), 0);
        return result;
    }

    // The child runs the set as it stands here and dies at the chosen step of its performing; what it
    // left is read back as the program's next start reads it.
    int RunKilled(int point) {
        m_set->Save(SetFile());
        const ChildEnd end = RunInChild(
            [&] { return RunSet(KillingCancel([this] { return m_performing; }, point)); }, kChildLimit);
        EXPECT_FALSE(end.timedOut) << "the killed run's child did not end";
        LoadSet();
        return end.Killed() ? kRunKilled : (end.Succeeded() ? 0 : -1);
    }

    // The source of the first copy disappears while the list is shown: the copy fails.
    void LoseASource(const ASync& sync) {
        for (int i = 0; i < sync.GetActionCount(); ++i) {
            const SyncAction& action = *sync.GetAction(i);
            if (action.code != kActionCopy)
                continue;
            m_lost = action.pathA.ToUtf8();
            m_lostBytes = ReadBytes(m_lost);
            m_lostTime = fs::last_write_time(m_lost);
            fs::remove(m_lost);
            m_user.QueueAnswers({kButtonYes});
            return;
        }
    }

    void PutBackTheLostSource() {
        if (m_lost.empty())
            return;
        WriteBytes(m_lost, m_lostBytes);
        fs::last_write_time(m_lost, m_lostTime);
        m_lost.clear();
    }

    SyncFolders m_folders;
    TempDir m_setFolder;
    std::unique_ptr<MountedTmpfs> m_volumes[2];
    AProgress m_progress;
    RecordingUserInterface m_user;
    FolderSide m_side1{m_folders, 1};
    FolderSide m_side2{m_folders, 2};
    size_t m_logTaken = 0;
    bool m_hadActions = false;
    bool m_performing = false;
    bool m_loseASource = false;
    std::string m_lost;
    std::vector<uint8_t> m_lostBytes;
    fs::file_time_type m_lostTime;
    HeadlessActionPresenter m_presenter{[this](ASync& sync, const SyncActionTexts&) {
        m_hadActions = true;
        m_performing = true;
        if (m_loseASource)
            LoseASource(sync);
        return true;
    }};
    std::unique_ptr<SyncSet> m_set = std::make_unique<SyncSet>(&m_progress);
};

} // namespace

TEST(FolderWalk, RunsOfEveryKindKeepTheUsersSongsAsMeant) {
    FolderPairing pairing;
    if (!pairing.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root and a mount namespace of our own";
    RandomWalk(pairing, WalkSettingsFromEnvironment(kRunsInCi)).Walk();
}

/*
 * Prepares song syncs between this process and the server program. SetUp lays out the local
 * library, installs the music services and registers the remote list. HostSet then builds the sync
 * set aimed at the server, and its presenter seam counts every shown action into `shown`. Run
 * starts a fresh answer queue and marks where the progress log stands, so that RunLog and Logged
 * see only that run. The restart helpers save and drop the set, or stop the server, before running
 * the caller's step in between.
 */
#include "RemoteSongSyncFixture.h"

#include "foundation/RemoteFileCache.h"
#include "library/itunes/ITunesServices.h"
#include "platform/itunes/ITunesInstance.h"
#include "remote/FoundHost.h"
#include "sync/ASync.h"
#include "sync/SyncAction.h"
#include "sync/SyncModeTables.h"

const std::vector<HelperSong>& RemoteSongSyncFixture::LocalSongs() {
    // Built once, on the first call, and shared by every test after it.
    static const std::vector<HelperSong> songs = {
        ServedSongs()[0],
        ServedSongs()[2],
        {"tags/v23_unsync.mp3", "Ärtist/Album ÿÿ/05 Ünsynchronised ÿ title.mp3", "Ünsynchronised ÿ title",
         "Ärtist", "Album ÿÿ", "Pop", 5},
        {"tags/mp4_64bit.m4a", "Wide Artist/Wide Album/02 Wide Title.m4a", "Wide Title", "Wide Artist",
         "Wide Album", "Jazz", 2},
    };
    return songs;
}

void RemoteSongSyncFixture::SetUp() {
    HelperProgramFixture::SetUp();
    // A skipped or failed base setup leaves nothing to build the local side on.
    if (IsSkipped() || HasFatalFailure())
        return;
    UseLocalHome();
    localLibrary.LayOut(LocalSongs());
    InstallITunesServices();
    DeviceSyncSet::RegisterRemoteList();
}

void RemoteSongSyncFixture::TearDown() {
    // The next test's application starts afresh, in its own home.
    itunesapp::ITunesInstance::Running().Quit();
    HelperProgramFixture::TearDown();
}

std::unique_ptr<DeviceSyncSet> RemoteSongSyncFixture::HostSet() {
    auto set = std::make_unique<DeviceSyncSet>(&progress, nullptr, AString(local.File("work")));
    set->SetSeams(&m_confirming, nullptr);
    FoundHost host;
    host.name = "helper.local";
    host.address = OwnNetwork::kServerText;
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void.
    EXPECT_EQ(set->MakeRemote(link.get(), host, kModeSync), 0);
    return set;
}

int RemoteSongSyncFixture::Run(DeviceSyncSet& set, const CancelCallback& cancel,
                               std::initializer_list<int> answers) {
    shown.clear();
    m_runLogStart = progress.PendingLog().GetLength();
    // The previous run's interface is destroyed before the new one is made, so two never exist at
    // once.
    m_user.reset();
    m_user = std::make_unique<RecordingUserInterface>();
    m_user->QueueAnswers(answers);
    return set.Set().Run(cancel);
}

bool RemoteSongSyncFixture::CountShown(ASync& sync) {
    // Counts accumulate by displayIndex over every list confirmed in the run. Returning true
    // confirms the list.
    for (int i = 0; i < sync.GetActionCount(); ++i)
        ++shown[sync.GetAction(i)->displayIndex];
    if (whenConfirmed)
        whenConfirmed();
    return true;
}

void RemoteSongSyncFixture::RestartMainProgram(std::unique_ptr<DeviceSyncSet>& set,
                                               const std::function<void()>& whileClosed) {
    // A failed save returns at once and leaves `set` untouched.
    ASSERT_EQ(set->Save(), 0);
    set.reset();
    QuitLocalApplication();
    // The cache loses its peer before it is cleared and before the old link is replaced. Only then
    // is the new link attached.
    RemoteFileCache::Instance().SetPeer(nullptr);
    RemoteFileCache::Instance().Clear();
    link = std::make_unique<CASockets>();
    RemoteFileCache::Instance().SetPeer(link.get());
    if (whileClosed)
        whileClosed();
    set = HostSet();
}

void RemoteSongSyncFixture::RestartServer(const std::function<void()>& whileStopped) {
    // If the stop fails, the test ends here and `whileStopped` never runs.
    ASSERT_TRUE(server->Stop()) << server->Output();
    if (whileStopped)
        whileStopped();
    StartServer();
}

void RemoteSongSyncFixture::StartServer() {
    server->Start();
    ASSERT_TRUE(server->Listening()) << server->Output();
}

void RemoteSongSyncFixture::RemoveThroughServer(const std::string& file, bool thenKilled) {
    AProgress otherComputer;
    const std::unique_ptr<ADirTunesRemote> list = RemoteList();
    list->SetProgress(&otherComputer);
    ASSERT_EQ(list->Connect(), 0);
    ASSERT_EQ(list->Open(nullptr, 0, CancelCallback()), 0);
    ASSERT_EQ(list->DeleteFile(ListPathOf(*list, Remote(file)), 1, 0), 0);
    // The kill comes only after the delete was answered with success.
    if (thenKilled)
        server->Kill();
}

std::string RemoteSongSyncFixture::RunLog() const {
    // Mid from the offset Run recorded drops the text logged by earlier runs.
    return progress.PendingLog().Mid(m_runLogStart).ToUtf8();
}

bool RemoteSongSyncFixture::Logged(const std::string& text) const {
    return RunLog().find(text) != std::string::npos;
}

void RemoteSongSyncFixture::QuitLocalApplication() {
    itunesapp::ITunesInstance::Running().Quit();
}

/*
 * The main window: it holds the controls, the loaded sync set, the device lists and several worker
 * threads, and handles its private messages in Dispatch. One busy lock, m_busy, keeps commands
 * apart. Handlers take it with TryLock, long work (data loads, syncs, tools) runs on m_worker, and
 * the handler of the posted finish message joins the worker and unlocks. A data load runs InitData
 * on the worker; it touches controls and the set only through RunOnGui and ends in
 * OnInitDataFinished according to its InitDataEnd. Closing while work runs only hides the window
 * and cancels, and the finish handlers call CloseWhenIdle again until EndDialog saves and quits.
 */
#include "app/window/CHalvendorDlg.h"

#include "app/commands/AddSongFilesRun.h"
#include "app/commands/HelpPages.h"
#include "app/commands/HtmlLibraryList.h"
#include "app/commands/SongFileDialog.h"
#include "app/commands/ShuffleLink.h"
#include "app/commands/SongFileSelection.h"
#include "app/commands/ToolCommands.h"
#include "app/devices/LibraryClient.h"
#include "app/window/ChosenLibraryMissingBox.h"
#include "app/window/MissingLibraryBox.h"
#include "app/dialogs/ActionListDialog.h"
#include "app/dialogs/AddPlayListDlg.h"
#include "app/dialogs/SelectPlayListsDlg.h"
#include "app/network/CConnectDiag.h"
#include "app/network/HostDiscovery.h"
#include "app/network/RouterConfigCommands.h"
#include "app/network/UpdateChecker.h"
#include "app/settings/SyncProperties.h"
#include "app/settings/SyncPropertiesExchange.h"
#include "app/skin/AppSkin.h"
#include "app/state/AppErrorCodes.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileOps.h"
#include "app/state/AppFolders.h"
#include "app/state/HelperProgram.h"
#include "app/state/HostListStore.h"
#include "app/window/CAboutDlg.h"
#include "app/window/MainMenu.h"
#include "app/window/MainMessages.h"
#include "app/window/MainSockets.h"
#include "app/window/PlayListCombos.h"
#include "app/window/VolumeWatcher.h"
#include "library/ipod/IPodPrefs.h"
#include "library/ipod/PodVolumes.h"
#include "library/itunes/MusicFolder.h"
#include "library/songlists/ADirSong.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/memory/FreedMemory.h"
#include "platform/settings/SettingsKey.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/PrivateMessage.h"
#include "remote/ADirTunesRemote.h"
#include "remote/HostListFile.h"
#include "remote/SyncSetsFolder.h"
#include "sync/ASync.h"
#include "sync/ASyncLib.h"
#include "sync/PlayListSyncRecordList.h"
#include "sync/SyncHost.h"
#include "sync/SyncModeTables.h"
#include "widgets/AFileDialog.h"
#include "widgets/ControlMessages.h"
#include "widgets/DesktopUserInterface.h"
#include "widgets/MessageBox.h"
#include "widgets/QtText.h"
#include "widgets/Skin.h"
#include "widgets/WaitDlg.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <thread>

using nativeui::GuiThread;
using nativeui::PrivateMessage;

namespace {

// The picture's setting until a sync set is loaded; LoadDefault starts from it.
constexpr int kSettingOnStart = 1;
// The log pane's bottom edge moves by up to 15 px on each tick of a 10 ms timer.
constexpr int kLogStep = 15;
constexpr int kLogStepMs = 10;
// The spacing of RetryUntilLocked's attempts.
constexpr auto kLockRetry = std::chrono::milliseconds(100);
// OnIPodChanged gives up after 5 attempts spaced 500 ms apart.
constexpr int kIPodChangedTries = 5;
constexpr int kIPodChangedSpacingMs = 500;
// A host list change found busy is posted again after 3 s.
constexpr int kHostsChangedRetryMs = 3000;
// A removal's reload waits 1 s on the worker before reading the devices.
constexpr auto kRemovalDelay = std::chrono::milliseconds(1000);
// Countdowns run 50 steps of 100 ms, five seconds in all.
constexpr int kCountdownSteps = 50;
constexpr int kWaitStepMs = 100;
// The most characters read from one entry of a router configuration or the startup file.
constexpr size_t kRouterConfigChars = 200;
constexpr size_t kStartupFileChars = 2000;
// FillPlayListCombo's mode that lists only kind-0 playlists.
constexpr int kHideSpecialMode = 2;

const char* const kNeedsLibrary =
    "Orvantis requires iTunes to be installed.\r\nPlease install iTunes before running Orvantis.\r\n"
    "If iTunes is installed, try running the application again.";

// The sync-setting picture's icons per setting 0 to 7.
constexpr ASyncSettingBitmap::IconTable kSettingIcons = {{
    {1, 6, 6, 2}, {1, 5, 5, 2}, {0, 3, 5, 2}, {1, 5, 3, 0}, {0, 4, 6, 2}, {1, 6, 4, 0}, {0, 3, 3, 0}, {7, 8, 8, 7},
}};

struct DevicePicture {
    int modelKey;
    int pictureId;
};

// The device picture by the chosen iPod's model key (variant * 256 + family).
constexpr std::array kDevicePictures = {
    DevicePicture{0, 601},    DevicePicture{1, 601},    DevicePicture{2, 621},    DevicePicture{6, 602},
    DevicePicture{7, 603},    DevicePicture{8, 613},    DevicePicture{9, 615},    DevicePicture{10, 614},
    DevicePicture{260, 616},  DevicePicture{261, 618},  DevicePicture{516, 617},  DevicePicture{517, 620},
    DevicePicture{771, 604},  DevicePicture{1027, 609}, DevicePicture{1283, 610}, DevicePicture{1539, 605},
    DevicePicture{1795, 608},
};

// Linear lookup; a key missing from the table gives the unknown-device picture.
int DevicePictureOf(int modelKey) {
    for (const DevicePicture& row : kDevicePictures) {
        if (row.modelKey == modelKey)
            return row.pictureId;
    }
    return appskin::kUnknownDevice;
}

// A null text gives an empty QString, so mode-name lookups that find nothing show no text.
QString Text(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// The chooser's entry of a found host, or -1.
// Where an iPod known by its own database keeps its work files while its database is saved.
AString WorkFolder() {
    // The application's data folder, handed to the sync set when the window is built.
    AString folder;
    AppFolders::DataFolder(folder);
    return folder;
}

// The playlist a combo's selection names; none for the main library and "New playlist...".
AString ChosenPlayList(const SeparatorComboBox& combo) {
    // Example: with the entries main library, A, B and New, only indexes 1 and 2 name a playlist;
    // an empty combo's -1 gives none too.
    const int index = combo.currentIndex();
    if (index <= 0 || index == combo.count() - 1)
        return AString();
    return ToAString(combo.currentText());
}

int HostEntry(const ChooserEntries& entries, int hostIndex) {
    // Finds the chooser row of a remote host by its index into the found hosts; -1 when no row
    // points at it.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == ChooserKind::RemoteHost && entries[i].index == hostIndex)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// What a running sync asks of the window: the cancel request, and whether its list thread still runs.
class CHalvendorDlg::WindowSyncHost : public SyncHost {
public:
    explicit WindowSyncHost(CHalvendorDlg& window) : m_window(window) {}

    // Called from the run's threads. The cancel poll reads the window's flags, and the list-thread
    // flag is what OnStartNow checks before starting a sync.
    int IsCancelRequested() override { return m_window.CancelRequested(); }
    void SetListThreadRunning(bool running) override { m_window.m_listThreadRunning = running; }

private:
    CHalvendorDlg& m_window;
};

// The messages and questions of long operations over the window; the count tells whether a run
// spoke to the user.
class CHalvendorDlg::WindowUserInterface : public DesktopUserInterface {
public:
    using DesktopUserInterface::DesktopUserInterface;

    int ShowMessage(const AString& text, const AString& title = AString()) override {
        // Each message shown is counted; m_runEnd compares the counts taken at the start and the
        // end of a run.
        ++m_messages;
        return DesktopUserInterface::ShowMessage(text, title);
    }
    int MessagesShown() const { return m_messages; }

private:
    // Atomic, because worker threads show messages while the GUI thread reads the count.
    std::atomic<int> m_messages{0};
};

// The device lists' questions, asked on the GUI thread while the data load waits.
class CHalvendorDlg::WindowDeviceHost : public DeviceListHost {
public:
    explicit WindowDeviceHost(CHalvendorDlg& window) : m_window(window) {}

    bool AskRetry(const QString& text) override {
        // Called on the data load's worker: the box is shown on the GUI thread and the worker
        // waits for the answer.
        const int answer = GuiThread::RunModal([&] {
            QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                            QMessageBox::Retry | QMessageBox::Cancel, &m_window);
            return box.exec();
        });
        return answer == QMessageBox::Retry;
    }
    MissingLibraryAnswer AskAboutMissingLibrary(const QString& text, const QString& missing, const QString& file,
                                                const QString& recorded) override {
        const int answer = GuiThread::RunModal(
            [&] { return static_cast<int>(MissingLibraryBox(&m_window, text, missing, file, recorded).Ask()); });
        // A negative answer is taken as Quit; any other is used as the enum value it was returned
        // as.
        return answer < 0 ? MissingLibraryAnswer::Quit : static_cast<MissingLibraryAnswer>(answer);
    }
    bool TellChosenLibraryMissing(const QString& text, const QString& missingFile) override {
        return GuiThread::RunModal([&] { return ChosenLibraryMissingBox(&m_window, text, missingFile).Ask() ? 1 : 0; }) ==
               1;
    }
    void RequestExit() override {
        // The flag lets the load stop early and makes OnInitDataEnded close the window.
        PrivateMessage::Post(&m_window, mainmsg::kWmExitRequest);
        m_window.m_closeRequested = true;
    }
    bool CloseRequested() const override { return m_window.m_closeRequested; }
    void LogWarning(const AString& line) override {
        // A time stamp precedes the line only with verbose logging.
        if (m_window.m_verboseLog)
            m_window.m_progress.LogTime(false, false);
        m_window.m_progress.Log(line, true);
    }

private:
    CHalvendorDlg& m_window;
};

// Members are built in declaration order, not in this list's order. m_helper and m_devices read
// m_services after it has been moved into, so m_services must stay declared ahead of them.
CHalvendorDlg::CHalvendorDlg(MainDialogServices services)
    : m_services(std::move(services)), m_helper(m_services.peers), m_controls(*this), m_chooser(m_controls.chooser),
      m_log(m_controls.log), m_userInterface(std::make_unique<WindowUserInterface>(this)),
      m_devices(m_services.library), m_syncSet(&m_progress, &m_controls.status, WorkFolder()),
      m_routerTest(m_helper, m_routerStatus) {
    setWindowTitle(QLatin1String(kCaption));
    setWindowIcon(QPixmap::fromImage(skin::Load(appskin::kProgramIcon)));
    resize(MainWindowControls::kWidth, MainWindowControls::kLogTop);
    m_progress.SetStatus(&m_controls.status);
    m_progress.SetLogWindow(&m_log);
    // The sync host, tool presenter and user interface are hooks into other objects; the
    // destructor clears each so none points at an ended window.
    m_syncHost = std::make_unique<WindowSyncHost>(*this);
    m_syncSet.SetSeams(&m_syncPresenter, m_syncHost.get());
    ADirSong::SetToolActionPresenter(&m_toolPresenter);
    AProgress::SetUserInterface(m_userInterface.get());
    // The socket client posts its notices to this window until the destructor or EndDialog
    // detaches it.
    if (m_services.sockets)
        m_services.sockets->SetWindow(this);
    m_logAnimation.setInterval(kLogStepMs);
    // Each tick moves one step toward m_logTarget and snaps to it when 15 px or less remain.
    // Example: height 100, target 130 gives 115, then 130; reaching the target stops the timer and
    // sets the log button's look.
    connect(&m_logAnimation, &QTimer::timeout, this, [this] {
        const int step = m_logTarget > height() ? kLogStep : -kLogStep;
        const int next = std::abs(m_logTarget - height()) <= kLogStep ? m_logTarget : height() + step;
        resize(width(), next);
        if (next == m_logTarget) {
            m_logAnimation.stop();
            m_controls.SetLogButtonLook(m_logTarget == MainWindowControls::kFullHeight);
        }
    });
}

CHalvendorDlg::~CHalvendorDlg() {
    // The events run while the workers are waited for find the window ended.
    m_ended = true;
    m_shuttingDown = true;
    if (m_services.sockets)
        m_services.sockets->SetWindow(nullptr);
    // The volume watcher and discovery go first, so they post no more device or host messages.
    // Each worker is then waited for, up to kWorkerEndLimit, with events running, and only after
    // that are the static hooks cleared, since a worker may still use them.
    m_volumes.reset();
    m_discovery.reset();
    m_sessionStarter.WaitInEventLoop(kWorkerEndLimit);
    m_worker.WaitInEventLoop(kWorkerEndLimit);
    m_connector.WaitInEventLoop(kWorkerEndLimit);
    m_hello.WaitInEventLoop(kWorkerEndLimit);
    m_remoteFetch.WaitInEventLoop(kWorkerEndLimit);
    m_pageOpenings.WaitInEventLoop(kWorkerEndLimit);
    ADirTunesRemote::SetMainList(nullptr);
    ADirSong::SetToolActionPresenter(nullptr);
    AProgress::SetUserInterface(nullptr);
    m_progress.SetStatus(nullptr);
    m_progress.SetLogWindow(nullptr);
}

// ---- Start-up

void CHalvendorDlg::OnInitDialog() {
    // Settings load first: the log pane height, the port and the manage flags come from them.
    LoadSettings();
    SetUpMenu();
    resize(width(), m_settings.logWindow ? MainWindowControls::kFullHeight : MainWindowControls::kLogTop);
    m_controls.SetLogButtonLook(m_settings.logWindow != 0);

    ASyncSettingBitmap& picture = m_controls.syncPicture;
    picture.SetIconTable(kSettingIcons);
    // Mode names are built on each call, so they follow m_remoteInUse as the window switches
    // between device and host wording.
    picture.SetModeNames([this] {
        ASyncSettingBitmap::ModeNames names;
        for (int mode = 0; mode < ASyncSettingBitmap::kModeCount; ++mode)
            names[mode] = Text(SyncModeName(mode, m_remoteInUse));
        return names;
    });
    picture.SetLayout(ASyncSettingBitmap::kPictureLayout);
    picture.SetSetting(kSettingOnStart);
    ShowSyncTexts();
    // The default set is loaded with the starting setting; a non-empty message is shown and
    // start-up goes on.
    const QString setMessage = m_syncSet.LoadDefault(picture.GetSetting());
    if (!setMessage.isEmpty())
        messagebox::Show(this, setMessage);
    // Verbose logging follows the first sync's option until the settings sheet changes it.
    if (const ASync* first = m_syncSet.First())
        m_verboseLog = first->GetVerboseLog() != 0;
    SetUpTooltips();
    // The About box is posted, so it appears once the window is up.
    if (m_services.commandLine.showAbout)
        PrivateMessage::Post(this, nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdAbout, 0));

    EnableControls(false);
    SetBusyStatus(QStringLiteral("Initializing Session..."));
    ShowSelectPlayListsButton();
    ShowLocalAddress();
    LoadKnownHosts();
    StartDiscovery();
    if (m_services.shell)
        m_helper.StartIfAbsent(*m_services.shell, m_services.programFolder);

    m_autoRunPending = m_services.commandLine.autoRun;
    m_autoRunMask = m_services.commandLine.autoRunMask;
    // A reconnect is pending only when the last sync went to a host and a name was recorded.
    // m_remoteInUse starts from it, so the first data load looks for that host in the chooser.
    m_reconnectPending = m_settings.lastSyncWasRemote && !m_settings.lastDevice.isEmpty();
    m_remoteInUse = m_reconnectPending;
    // The busy lock is held from here until OnStartSession, so no command starts before the
    // session starter has ended.
    m_busy.TryLock();
    StartSession();
    // The watcher posts kWmDeviceChange from its thread. An arrival carries the drive bits of the
    // prepared devices, and an arrival that finds none posts nothing; a removal posts a separate
    // notice.
    m_volumes = std::make_unique<VolumeWatcher>(
        [this](uint32_t arrived, bool removed) {
            // On the watcher's thread: the iPods among the new volumes are read and prepared here.
            const uint32_t pods = arrived != 0 ? PrepareMountedPods(arrived) : 0;
            if (pods != 0)
                PrivateMessage::Post(this, mainmsg::kWmDeviceChange, mainmsg::kDeviceArrival, pods);
            if (removed)
                PrivateMessage::Post(this, mainmsg::kWmDeviceChange, mainmsg::kDeviceRemoveComplete, 0);
        },
        m_services.volumeInterval);
    show();
}

void CHalvendorDlg::LoadSettings() {
    const std::unique_ptr<nativesettings::SettingsKey> key = OpenSettingsKey(m_services.openSettings);
    m_settings.Load(*key);
    m_manageIPods = m_settings.manageIPods;
    m_manageShuffles = m_settings.manageShuffles;
    // The port is handed on only when it fits 1 to 65535; any other stored value leaves the socket
    // client's own base port.
    if (m_services.sockets && m_settings.serverPort >= 1 && m_settings.serverPort <= 0xFFFF)
        m_services.sockets->SetBasePort(static_cast<uint16_t>(m_settings.serverPort));
}

void CHalvendorDlg::SetUpMenu() {
    m_menu = std::make_unique<MainMenu>(
        m_controls.menu, *this,
        [this](int id) {
            // The callback gives each item's enabled flag and, for sync types, its check mark.
            // idle means nobody holds the busy lock, and items that act on a device also need a
            // chooser selection.
            const bool idle = !m_busy.IsLocked();
            switch (id) {
            case mainmsg::kIdCancel:
            case mainmsg::kCmdAbout:
            case mainmsg::kCmdLoadRouterConfig:
            case mainmsg::kCmdSaveRouterConfig:
            case mainmsg::kCmdEmailRouterConfig:
                return MainMenu::ItemState{true, std::nullopt};
            case mainmsg::kCmdCheckForUpdates:
                return MainMenu::ItemState{m_services.updates != nullptr, std::nullopt};
            case mainmsg::kCmdSyncOptions:
                return MainMenu::ItemState{idle, std::nullopt};
            case mainmsg::kCmdStartNow:
                return MainMenu::ItemState{idle && m_chooser.Selection() >= 0, std::nullopt};
            case mainmsg::kCmdCancelSync:
                return MainMenu::ItemState{m_controls.status.IsCancelShown(), std::nullopt};
            case mainmsg::kCmdNewTunesPlayList:
            case mainmsg::kCmdAddFilesToLibrary:
            case mainmsg::kCmdLibraryHtmlList:
                return MainMenu::ItemState{idle, std::nullopt};
            case mainmsg::kCmdAddFilesToPod:
            case mainmsg::kCmdPodHtmlList:
                return MainMenu::ItemState{idle && m_chooser.Selection() >= 0, std::nullopt};
            case mainmsg::kCmdHelp:
            case mainmsg::kCmdReportBug:
            case mainmsg::kCmdOtherProducts:
                return MainMenu::ItemState{m_services.shell != nullptr, std::nullopt};
            // The new device playlist and link shuffle items split on m_deviceHasPlayLists: a
            // selected device that takes playlists enables the first, any other selection the
            // second.
            case mainmsg::kCmdNewPodPlayList:
                return MainMenu::ItemState{idle && m_chooser.Selection() >= 0 && m_deviceHasPlayLists, std::nullopt};
            case mainmsg::kCmdLinkShuffle:
                return MainMenu::ItemState{idle && m_chooser.Selection() >= 0 && !m_deviceHasPlayLists, std::nullopt};
            default:
                break;
            }
            // Device-side tools need a selection as well; library-side ones need only idleness.
            if (const ToolCommand* tool = ToolCommands::Find(id)) {
                const bool needsDevice = tool->side == ToolSide::Device;
                return MainMenu::ItemState{idle && (!needsDevice || m_chooser.Selection() >= 0), std::nullopt};
            }
            const auto* type = std::find(mainmsg::kSyncTypeCommands.begin(), mainmsg::kSyncTypeCommands.end(), id);
            if (type != mainmsg::kSyncTypeCommands.end()) {
                // The command's index in kSyncTypeCommands is the setting it picks, and the item
                // is checked while the picture shows that setting. Example: index 2 is checked
                // while GetSetting() returns 2.
                const int setting = static_cast<int>(type - mainmsg::kSyncTypeCommands.begin());
                return MainMenu::ItemState{idle, m_controls.syncPicture.GetSetting() == setting};
            }
            // Unknown ids are disabled.
            return MainMenu::ItemState{false, std::nullopt};
        },
        [this](int setting) { return Text(SyncModeName(setting, m_remoteInUse)); });
}

void CHalvendorDlg::SetUpTooltips() {
    m_controls.newTunesPlayList.setToolTip(QStringLiteral("Add Playlist to iTunes"));
    m_controls.newPodPlayList.setToolTip(QStringLiteral("Add Playlist to iPod"));
    m_controls.logButton.setToolTip(QStringLiteral("Show or hide log"));
    m_controls.chooser.setToolTip(QStringLiteral("Change selected iPod/Connect to Remote iTunes"));
    m_controls.syncOptions.setToolTip(QStringLiteral("Change sync options"));
    m_controls.selectPlayLists.setToolTip(QStringLiteral("Select playlists to sync"));
    m_controls.leftPlayLists.setToolTip(QStringLiteral("Change sync'ing iTunes Playlist"));
    m_controls.rightPlayLists.setToolTip(QStringLiteral("Change sync'ing iPod Playlist"));
}

void CHalvendorDlg::ShowLocalAddress() {
    if (m_services.sockets)
        m_controls.localAddress.SetText(QString::fromStdString(m_services.sockets->GetLocalIPv4Text()));
}

// The hosts known from the last run, and those the server program knows now, are handed to the
// socket client; the server program writes its list while the send waits (at most 5 s).
void CHalvendorDlg::LoadKnownHosts() {
    AString folder;
    if (!m_services.sockets || !GetSyncSetsFolder(folder))
        return;
    const HostListStore store(folder);
    std::vector<FoundHost> hosts = store.Load(AString(HostListStore::kKnownHostsName), false);
    if (m_helper.IsRunning()) {
        // The millisecond clock, truncated to 32 bits, names the file the server program is asked
        // to write; loading by the same number reads that file back.
        const int32_t t = static_cast<int32_t>(QDateTime::currentMSecsSinceEpoch());
        if (m_helper.SendHostListReady(t)) {
            // Hosts the server program knows are appended only when the last run's list lacks
            // them, so known hosts keep their places at the front.
            for (FoundHost& host : store.Load(AString::FromInt(t), true)) {
                if (!HostListFile::Contains(hosts, host))
                    hosts.push_back(std::move(host));
            }
        }
    }
    // StartDiscovery hands this list to the scan.
    m_knownHosts = std::move(hosts);
}

// The scan tries the known hosts first; Bonjour browses until the window ends.
void CHalvendorDlg::StartDiscovery() {
    if (!m_services.sockets)
        return;
    m_discovery = std::make_unique<HostDiscovery>(*m_services.sockets, m_services.dnssdLibrary);
    m_discovery->Start(m_knownHosts);
}

void CHalvendorDlg::StartSession() {
    // On the session starter: devices are prepared with mask 0, the library client is reconnected
    // and dropped again, and kWmStartSession is posted. Its handler joins this thread and gives
    // back the busy lock.
    m_sessionStarter.Start([this] {
        PrepareMountedPods(0);
        if (m_services.library) {
            m_services.library->Reconnect();
            m_services.library->Disconnect();
        }
        PrivateMessage::Post(this, mainmsg::kWmStartSession);
    });
}

uint32_t CHalvendorDlg::PrepareMountedPods(uint32_t mask) {
    uint32_t found = 0;
    // Volumes without a name are skipped. The result holds the drive bit of each prepared volume,
    // which the arrival message carries to OnDeviceArrival. It runs on worker threads and reads
    // only the two manage flags.
    for (const PodVolume& volume : FindIPodVolumes(mask)) {
        if (volume.name.IsEmpty())
            continue;
        IPodPrefs::PrepareForSync(volume.root, m_manageIPods != 0, m_manageShuffles != 0);
        found |= volume.driveBit;
    }
    return found;
}

// ---- The busy lock and the workers

void CHalvendorDlg::SetBusyStatus(const QString& text) {
    m_busyStatusText = text;
    const AString line = ToAString(text);
    // The text is kept in m_busyStatusText and shown as one animated status line until
    // RefreshStatus stops the animation.
    m_controls.status.SetStatus(ProgressStatusView::kOneLine, &line, nullptr, true);
    m_controls.status.StartAnimation();
}

void CHalvendorDlg::RefreshStatus() {
    m_controls.status.StopAnimation();
    m_controls.status.Refresh();
}

void CHalvendorDlg::EnableControls(bool enable) {
    // The second flag enables the playlist controls only while the chosen device takes playlists
    // and the chooser lists anything. Menu states are recomputed, because they read the busy lock
    // and the selection.
    m_controls.EnableOperationControls(enable, m_deviceHasPlayLists && m_chooser.Count() > 0);
    if (m_menu)
        m_menu->UpdateStates();
}

void CHalvendorDlg::RunOnGui(const std::function<void()>& work) {
    // Once m_shuttingDown is set, the work is skipped, not run. A worker then never waits on a GUI
    // thread that is ending, and the variables the lambda would fill keep their starting values.
    if (!m_shuttingDown)
        GuiThread::RunAndWait(work);
}

void CHalvendorDlg::RetryUntilLocked(std::function<void()> then) {
    if (m_shuttingDown)
        return;
    // then runs holding the busy lock and must release it or hand it to work that does. While the
    // lock is taken, a single-shot timer retries every 100 ms without limit; shutting down drops
    // the request.
    if (m_busy.TryLock()) {
        then();
        return;
    }
    QTimer::singleShot(kLockRetry, this, [this, then = std::move(then)]() mutable { RetryUntilLocked(std::move(then)); });
}

void CHalvendorDlg::StartInitData(InitDataEnd end, std::chrono::milliseconds delay) {
    // Only a load of the Finished kind carries the command line's router configuration. The flag
    // is cleared before the worker starts, so a later load does not load it again.
    const bool startupConfig = end == InitDataEnd::Finished && m_services.startupConfigGiven;
    // The router configuration of the command line is loaded once, after the first data load.
    if (startupConfig)
        m_services.startupConfigGiven = false;
    // On m_worker: wait the delay, run InitData, and post its result with the end kind so
    // OnInitDataFinished can route it. The startup configuration message follows with the same
    // result.
    m_worker.Start([this, end, delay, startupConfig] {
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        const int result = InitData();
        PrivateMessage::Post(this, mainmsg::kWmInitDataFinished, static_cast<intptr_t>(end), result);
        if (startupConfig)
            PrivateMessage::Post(this, mainmsg::kWmStartupConfig, 0, result);
    });
}

int CHalvendorDlg::InitData() {
    // Runs on m_worker. A shutdown or a requested close ends the load at once with 0.
    if (m_shuttingDown || m_closeRequested)
        return 0;
    RunOnGui([this] { SetBusyStatus(QStringLiteral("Updating local iTunes / iPod information...")); });
    // This refills the device lists and the chooser; its failure ends the load with that code.
    if (const int result = UpdatePlayListsIPodsLists()) {
        LogStepFailure("Failed at UpdatePlayListsIPodsLists() in InitData() \r\n");
        return result;
    }
    int hostEntry = -1;
    RunOnGui([this, &hostEntry] {
        // A device is chosen at once, the one used last when it is there; a host only when the last
        // run ended on it.
        const int lastDevice = DeviceEntryWithID(ToAString(m_settings.lastDevice));
        const bool chooseFirst = m_chooser.Count() > 0 && m_chooser.Entries()[0].IsDevice();
        m_chooser.Select(lastDevice >= 0 ? lastDevice : (chooseFirst ? 0 : -1));
        FillDevicePlayListCombo();
        if (m_remoteInUse) {
            // The remembered host's entry must exist, must not be the chooser's last entry and
            // must be a remote host. Otherwise remote use is dropped and the device set loads
            // instead.
            hostEntry = m_chooser.LastContaining(m_settings.rememberedRemoteHost);
            if (hostEntry < 0 || hostEntry == m_chooser.Count() - 1 ||
                m_chooser.Entries()[hostEntry].kind != ChooserKind::RemoteHost) {
                hostEntry = -1;
                m_remoteInUse = false;
            }
        }
    });
    // hostEntry stays -1 when RunOnGui skipped its lambda, so a load during shutdown falls to
    // LoadDeviceSet.
    const int result = hostEntry >= 0 ? LoadRemoteSet(hostEntry) : LoadDeviceSet();
    if (result != 0)
        return result;
    RunOnGui([this] {
        ShowDevicePicture();
        ShowSyncTexts();
        RefreshStatus();
    });
    // The library combo is refilled later, on the GUI thread, by the posted message.
    if (!m_shuttingDown)
        PrivateMessage::Post(this, mainmsg::kWmFillPlayLists);
    return 0;
}

void CHalvendorDlg::LogStepFailure(const char* line) {
    // Runs on the worker: the log is written here, and only the status refresh goes to the GUI
    // thread.
    if (m_verboseLog)
        m_progress.LogTime(false, false);
    m_progress.Log(line, true);
    RunOnGui([this] { RefreshStatus(); });
}

// The set is replaced on the GUI thread, which reads it between posted messages (the playlist refill
// among them); only the questions' answers wait for the user.
int CHalvendorDlg::LoadDeviceSet() {
    QString message;
    int loaded = 0;
    // ChosenDevice reads the chooser, so the set is loaded inside RunOnGui; message and loaded
    // carry the results out.
    RunOnGui([&] {
        const std::optional<DeviceSyncSet::Device> device = ChosenDevice();
        loaded = m_syncSet.LoadRecent(device ? &*device : nullptr, m_controls.syncPicture.GetSetting(), message);
    });
    // The message is shown through the user interface from the worker, which also counts it as one
    // the user saw.
    if (!message.isEmpty())
        m_userInterface->ShowMessage(ToAString(message));
    if (loaded != 0) {
        LogStepFailure("Failed at LoadRecentSyncSet() in InitData() \r\n");
        return loaded;
    }
    int result = 0;
    // UpdateDialog returns 1 when the set's device is not listed or no longer matches; a new
    // default sync for the chosen device is made instead.
    RunOnGui([&] {
        result = UpdateDialog(false);
        if (result == 1)
            result = NewDefaultSync();
    });
    if (result != 0)
        LogStepFailure("Failed at UpdateDialog() in InitData() \r\n");
    return result;
}

// The host's set is read or made, and shown with the host and the set's mode.
int CHalvendorDlg::LoadRemoteSet(int entry) {
    bool found = false;
    int result = 0;
    RunOnGui([&] {
        m_chooser.Select(entry);
        // A copy of the found hosts, so the index is checked against this snapshot.
        const std::vector<FoundHost> hosts = m_services.sockets->FoundHosts().Copy();
        const int index = m_chooser.Selected()->index;
        // An entry that no longer points into the found hosts leaves found false, and the device
        // set is loaded with remote use cleared.
        if (index < 0 || index >= static_cast<int>(hosts.size()))
            return;
        found = true;
        result = m_syncSet.MakeRemote(m_services.sockets, hosts[index], m_controls.syncPicture.GetSetting());
        if (result != 0)
            return;
        SelectRemoteHost();
        RefreshRemotePlayLists(hosts[index]);
        // The picture takes the mode the host's set holds, and the left combo takes the set's
        // first playlist. The right combo waits for the fetched list.
        m_controls.syncPicture.SetSetting(m_syncSet.Setting());
        int bound = 0;
        if (const auto binding = m_syncSet.Bound(bound))
            SelectSetPlayList(m_controls.leftPlayLists, binding->playList1, false);
    });
    if (!found) {
        m_remoteInUse = false;
        return LoadDeviceSet();
    }
    return result;
}

int CHalvendorDlg::UpdatePlayListsIPodsLists() {
    // The chooser is emptied first, because its entries hold indexes into the device lists that
    // UpdateUntilDone rebuilds.
    RunOnGui([this] { m_chooser.SetEntries({}); });
    WindowDeviceHost host(*this);
    // UpdateUntilDone asks the user through WindowDeviceHost. When an exit was asked for
    // meanwhile, the close message is posted along with the failure.
    if (const int result = m_devices.UpdateUntilDone(host)) {
        if (m_closeRequested)
            PrivateMessage::Post(this, mainmsg::kWmClose);
        return result;
    }
    std::vector<LibraryPlayList> playLists;
    // The playlists are read on the worker and moved into the window's list on the GUI thread;
    // without a library the list becomes empty and the combo is left alone.
    if (m_devices.IsLibraryDetected())
        playLists = m_devices.Library()->PlayLists();
    RunOnGui([&] {
        m_libraryPlayLists = std::move(playLists);
        FillPlayListCombo(3);
    });
    if (!m_shuttingDown)
        PrivateMessage::Post(this, mainmsg::kWmFillPlayLists);
    // Two devices with one name stop the program: the message is shown, a close is posted and
    // kErrorDuplicatePodNames is returned.
    if (const std::optional<AString> shared = m_devices.SharedPodName()) {
        m_userInterface->ShowMessage(ToAString(DeviceLists::DuplicateNameMessage(*shared)));
        PrivateMessage::Post(this, mainmsg::kWmClose);
        return kErrorDuplicatePodNames;
    }
    const std::vector<FoundHost> hosts =
        m_services.sockets ? m_services.sockets->FoundHosts().Copy() : std::vector<FoundHost>();
    const ChooserEntries entries = m_devices.MakeChooserEntries(hosts, host, m_verboseLog);
    RunOnGui([&] { ApplyChooserEntries(entries); });
    return 0;
}

void CHalvendorDlg::ApplyChooserEntries(const ChooserEntries& entries) {
    m_chooser.SetEntries(entries);
    const bool any = m_chooser.Count() > 0;
    m_controls.rightPlayLists.setEnabled(any && m_deviceHasPlayLists);
    m_controls.chooser.update();
}

// ---- Devices and playlists

std::optional<DeviceSyncSet::Device> CHalvendorDlg::ChosenDevice() const {
    const ChooserEntry* entry = m_chooser.Selected();
    // Separators, hosts and no selection give none. entry->index points into Pods() for a library
    // pod and into Databases() for a pod database.
    if (!entry || !entry->IsDevice())
        return std::nullopt;
    if (entry->kind == ChooserKind::LibraryPod) {
        const DeviceLists::Pod& pod = m_devices.Pods()[entry->index];
        return DeviceSyncSet::Device{entry->kind, pod.id, pod.name, pod.drive, pod.model.family};
    }
    const DeviceLists::Database& database = m_devices.Databases()[entry->index];
    return DeviceSyncSet::Device{entry->kind, database.id, database.name, database.drive, database.model.family};
}

int CHalvendorDlg::DeviceEntryWithID(const AString& id) const {
    const ChooserEntries& entries = m_chooser.Entries();
    // Returns the first entry whose library pod or pod database id matches without regard to case;
    // hosts and separators never match, and -1 means none.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].kind == ChooserKind::LibraryPod && m_devices.Pods()[entries[i].index].id.CompareNoCase(id) == 0)
            return i;
        if (entries[i].kind == ChooserKind::PodDatabase &&
            m_devices.Databases()[entries[i].index].id.CompareNoCase(id) == 0)
            return i;
    }
    return -1;
}

int CHalvendorDlg::NewDefaultSync() {
    const std::optional<DeviceSyncSet::Device> device = ChosenDevice();
    return m_syncSet.NewDefaultSync(device ? &*device : nullptr, ChosenPlayList(m_controls.leftPlayLists),
                                    ChosenPlayList(m_controls.rightPlayLists), m_controls.syncPicture.GetSetting());
}

// A playlist the combo no longer lists is forgotten, with the snapshot taken under it.
void CHalvendorDlg::SelectSetPlayList(SeparatorComboBox& combo, const AString& name, bool side2) {
    if (!name.IsEmpty()) {
        const int index = combo.findText(ToQString(name));
        // Index 0 (the main library) and the last index (the new-playlist entry) count as not
        // listed. Example: with main library, A, B and New, the name A selects 1; a name that is
        // not found forgets the set's playlist and selects 0.
        if (index > 0 && index < combo.count() - 1) {
            combo.SetCurSel(index);
            (side2 ? m_rightRemembered : m_leftRemembered) = index;
            return;
        }
        m_syncSet.ClearPlayList(side2);
    }
    combo.SetCurSel(0);
    (side2 ? m_rightRemembered : m_leftRemembered) = 0;
}

int CHalvendorDlg::UpdateDialog(bool again) {
    // Returns 0 for an empty set, kErrorNotADevice when the set is unbound or bound to a host, and
    // 1 when its device is not listed, in which case the caller makes a new sync. Otherwise it
    // shows the set and returns 0.
    if (m_syncSet.IsEmpty())
        return 0;
    int result = 0;
    const std::optional<DeviceSyncSet::Binding> binding = m_syncSet.Bound(result);
    if (!binding || binding->IsRemote())
        return DeviceSyncSet::kErrorNotADevice;
    // An empty id or kNoPodID binds no device, and the chooser is cleared.
    if (!binding->id.IsEmpty() && binding->id.CompareNoCase(AString(DeviceLists::kNoPodID)) != 0) {
        const int entry = DeviceEntryWithID(binding->id);
        if (entry < 0)
            return 1;
        m_chooser.Select(entry);
        const DeviceSyncSet::Device device = *ChosenDevice();
        // Only an iPod the library shows is reached by its name; any other goes by its identifier.
        const bool renamed = !binding->name.IsEmpty() && device.name != binding->name;
        // When the list type differs or the device was renamed, one new default sync is made and
        // checked again. With again set, a second mismatch returns 1 instead of recursing further.
        if (DeviceSyncSet::ListTypeOf(device.kind) != binding->type || renamed) {
            // The iPod was renamed or is reached another way now: a new sync, shown once more.
            if (again)
                return 1;
            if (const int made = NewDefaultSync())
                return made;
            return UpdateDialog(true);
        }
        // The device matches, and the set follows its current drive.
        m_syncSet.FollowDrive(device);
    } else {
        m_chooser.Select(-1);
    }
    // The device combo is refilled before the set's names are looked up in it; the device side
    // goes first.
    FillDevicePlayListCombo();
    SelectSetPlayList(m_controls.rightPlayLists, binding->playList2, true);
    SelectSetPlayList(m_controls.leftPlayLists, binding->playList1, false);
    m_controls.syncPicture.SetSetting(m_syncSet.Setting());
    ShowSyncTexts();
    ShowDevicePicture();
    return 0;
}

int CHalvendorDlg::ApplyDeviceChoice(QString& error) {
    const std::optional<DeviceSyncSet::Device> device = ChosenDevice();
    // With no device chosen, the current set is saved and replaced by a new default sync without a
    // device, then shown.
    if (!device) {
        if (const int saved = m_syncSet.Save())
            return saved;
        if (const int made = NewDefaultSync())
            return made;
        FillDevicePlayListCombo();
        return UpdateDialog(false);
    }
    FillDevicePlayListCombo();
    // With no set yet, the device's most recent set is read.
    if (m_syncSet.IsEmpty())
        return LoadRecentAndUpdate(device);
    int result = 0;
    const std::optional<DeviceSyncSet::Binding> binding = m_syncSet.Bound(result);
    if (!binding) {
        error = QStringLiteral("Unknown Error occured!");
        return DeviceSyncSet::kErrorUnknownBinding;
    }
    // The set's device playlist is chosen in the refilled combo when it is listed there.
    const int listed = m_controls.rightPlayLists.findText(ToQString(binding->playList2));
    if (!binding->playList2.IsEmpty() && listed > 0)
        m_controls.rightPlayLists.SetCurSel(listed);
    // Same list type and id means the set already belongs to this device and is just shown again.
    // Otherwise it is saved, and the new device's recent set replaces it.
    if (binding->type == DeviceSyncSet::ListTypeOf(device->kind) && binding->id.CompareNoCase(device->id) == 0)
        return UpdateDialog(false);
    if (const int saved = m_syncSet.Save())
        return saved;
    return LoadRecentAndUpdate(device);
}

int CHalvendorDlg::LoadRecentAndUpdate(const std::optional<DeviceSyncSet::Device>& device) {
    QString message;
    const int loaded = m_syncSet.LoadRecent(device ? &*device : nullptr, m_controls.syncPicture.GetSetting(), message);
    // A set that could not be read was replaced by a new one, which the window shows.
    if (!message.isEmpty())
        messagebox::Show(this, message);
    else if (loaded != 0)
        return loaded;
    const int result = UpdateDialog(false);
    // A 1 from UpdateDialog means the loaded set's device is missing, so a new default sync is
    // made.
    return result == 1 ? NewDefaultSync() : result;
}

void CHalvendorDlg::ShowSyncTexts() {
    const int setting = m_controls.syncPicture.GetSetting();
    m_controls.syncPicture.setToolTip(Text(SyncModeName(setting, m_remoteInUse)));
    m_controls.leftInfo.SetText(Text(SyncModeSide1Text(setting, m_remoteInUse)));
    m_controls.rightInfo.SetText(Text(SyncModeSide2Text(setting, m_remoteInUse)));
    m_controls.syncPicture.update();
}

void CHalvendorDlg::ShowDevicePicture() {
    const ChooserEntry* entry = m_chooser.Selected();
    int picture = appskin::kUnknownDevice;
    // A device shows the picture for its model key, a host shows the remote picture, and anything
    // else shows the unknown-device picture.
    if (entry && entry->IsDevice())
        picture = DevicePictureOf(entry->ModelKey());
    else if (entry && entry->kind == ChooserKind::RemoteHost)
        picture = appskin::kRemoteLibrary;
    ABitmap& bitmap = m_controls.devicePicture;
    bitmap.LoadImage(picture, ABitmap::kImage);
    bitmap.SetTransparentColor(true, appskin::kTransparentKey);
    bitmap.SizeToImage(ABitmap::kCentre, ABitmap::kFitWidth | ABitmap::kFitHeight);
    bitmap.update();
}

void CHalvendorDlg::ShowSelectPlayListsButton() {
    // Shown only while both combos stand on their main library and the chosen device takes
    // playlists.
    const bool show = m_controls.leftPlayLists.currentIndex() == 0 &&
                      m_controls.rightPlayLists.currentIndex() == 0 && m_deviceHasPlayLists;
    m_controls.selectPlayLists.setVisible(show);
    m_controls.selectPlayListsCaption.setVisible(show);
}

void CHalvendorDlg::FillDevicePlayListCombo() {
    SeparatorComboBox& combo = m_controls.rightPlayLists;
    combo.clear();
    const ChooserEntry* entry = m_chooser.Selected();
    // No selection leaves the combo empty and m_deviceHasPlayLists as it was. A host or separator
    // gets just the main-library entry and also returns before the flag is set.
    if (!entry)
        return;
    PlayListCombos::Reset(combo, QLatin1String(PlayListCombos::kPodMainLibrary));
    const std::vector<AString>* names = nullptr;
    if (entry->kind == ChooserKind::LibraryPod)
        names = &m_devices.Pods()[entry->index].playLists;
    else if (entry->kind == ChooserKind::PodDatabase)
        names = &m_devices.Databases()[entry->index].playLists;
    else
        return;
    // The new-playlist entry is appended last, which ChosenPlayList, SelectSetPlayList and
    // AddPlayListEntry rely on.
    for (const QString& name : PlayListCombos::Listed(*names))
        combo.addItem(name);
    PlayListCombos::AppendNewPlayList(combo);
    // The set's playlist of the device is chosen afterwards; until then its main library.
    combo.SetCurSel(0);
    m_rightRemembered = 0;
    // Playlists are made on an iPod the library drives; one known by its database alone takes none.
    m_deviceHasPlayLists = entry->kind == ChooserKind::LibraryPod;
    combo.setEnabled(m_deviceHasPlayLists);
    m_controls.newPodPlayList.EnableWindow(m_deviceHasPlayLists);
}

void CHalvendorDlg::FillPlayListCombo(int mode) {
    if (!m_devices.IsLibraryDetected())
        return;
    // kHideSpecialMode or a host in use lists only playlists of kind 0; otherwise modes 1 and 3
    // list them all.
    const bool hide = mode == kHideSpecialMode || m_remoteInUse;
    std::vector<AString> names;
    for (const LibraryPlayList& playList : m_libraryPlayLists) {
        if (!hide || playList.kind == 0)
            names.push_back(playList.name);
    }
    SeparatorComboBox& combo = m_controls.leftPlayLists;
    int bound = 0;
    const std::optional<DeviceSyncSet::Binding> binding = m_syncSet.Bound(bound);
    // The choice to keep comes from the set's binding when there is one, else from the combo's
    // current playlist, with index 0 giving none.
    const QString current = binding ? ToQString(binding->playList1)
                                    : (combo.currentIndex() > 0 ? combo.currentText() : QString());
    PlayListCombos::Fill(combo, QLatin1String(PlayListCombos::kMainLibrary), PlayListCombos::Listed(names), current);
    // m_leftRemembered never drops below 0, so ApplyPlayList's fallback has a valid index.
    m_leftRemembered = std::max(combo.currentIndex(), 0);
    ShowSelectPlayListsButton();
}

// The parts of choosing a remote host that the window shows: the host's picture and the remote
// wording, and a right combo with the remote library's main library until its playlists arrive.
void CHalvendorDlg::SelectRemoteHost() {
    m_remoteInUse = true;
    if (const ChooserEntry* entry = m_chooser.Selected()) {
        // The entry's text after kRemotePrefix is the host name. It is remembered both for
        // reconnecting and as the last device.
        m_settings.rememberedRemoteHost = entry->text.mid(QLatin1String(ChooserEntry::kRemotePrefix).size());
        m_settings.lastDevice = m_settings.rememberedRemoteHost;
    }
    SeparatorComboBox& combo = m_controls.rightPlayLists;
    combo.clear();
    combo.addItem(QLatin1String(PlayListCombos::kMainLibrary));
    PlayListCombos::AppendNewPlayList(combo);
    combo.SetCurSel(0);
    m_rightRemembered = 0;
    m_deviceHasPlayLists = false;
    ShowDevicePicture();
    ShowSyncTexts();
}

void CHalvendorDlg::RememberLastDevice() {
    const ChooserEntry* entry = m_chooser.Selected();
    // Devices are remembered by id. With a host in use, lastDevice keeps the host name
    // SelectRemoteHost set; with nothing chosen and no host, it is cleared.
    if (entry && entry->kind == ChooserKind::LibraryPod)
        m_settings.lastDevice = ToQString(m_devices.Pods()[entry->index].id);
    else if (entry && entry->kind == ChooserKind::PodDatabase)
        m_settings.lastDevice = ToQString(m_devices.Databases()[entry->index].id);
    else if (!m_remoteInUse)
        m_settings.lastDevice.clear();
}

int CHalvendorDlg::RunConnectDialog() {
    // Without a socket client the result is kNoHost; otherwise it is the dialog's result, which
    // ChooseFoundHost takes as a found-host index.
    if (!m_services.sockets)
        return CConnectDiag::kNoHost;
    CConnectDiag dialog(*m_services.sockets, m_hello, this);
    return dialog.DoModal();
}

void CHalvendorDlg::ChooseFoundHost(int hostIndex) {
    // A host already in the chooser is selected at once, and a negative index clears the
    // selection. A valid host without an entry yet is kept in m_chosenHost and a reload is
    // started; OnHostsChangedEnded then selects it.
    const int entry = HostEntry(m_chooser.Entries(), hostIndex);
    m_chooser.Select(entry);
    if (entry >= 0 || hostIndex < 0)
        return;
    m_chosenHost = hostIndex;
    OnHostsChanged();
}

void CHalvendorDlg::OnDeviceSelChange() {
    const int index = m_chooser.Selection();
    const ChooserEntry* entry = m_chooser.Selected();
    // No selection takes the device path, so clearing the chooser also saves and replaces the set.
    const bool device = !entry || entry->IsDevice();
    // While busy, only device choices complain; a host choice is dropped silently.
    if (!m_busy.TryLock()) {
        if (device)
            messagebox::Show(this, QLatin1String(kPleaseWait));
        return;
    }
    EnableControls(false);
    if (device) {
        QString error;
        // A failure gives back the lock, enables the controls and leaves the remote state as it
        // was.
        if (ApplyDeviceChoice(error) != 0) {
            if (!error.isEmpty())
                messagebox::Show(this, error);
            EnableControls(true);
            m_busy.Unlock();
            return;
        }
        RememberLastDevice();
        m_remoteInUse = false;
    }
    // The lock is given back before the modal connect dialog and the host work below.
    m_busy.Unlock();
    // The connect entry opens the dialog, and its answer selects or fetches the found host.
    if (!device && m_chooser.IsConnectEntry(index))
        ChooseFoundHost(RunConnectDialog());
    if (m_chooser.Selected() && m_chooser.Selected()->kind == ChooserKind::RemoteHost) {
        ChooseRemoteHost();
    } else if (!m_chooser.Selected()) {
        m_remoteInUse = false;
        FillDevicePlayListCombo();
    }
    EnableControls(true);
    ShowDevicePicture();
    ShowSyncTexts();
    // Mode 1 for devices lists every library playlist; hosts and the connect entry hide the
    // special ones.
    FillPlayListCombo(device ? 1 : kHideSpecialMode);
    m_controls.chooser.update();
}

// The host's set replaces the device's at once: reading it is a file, the host is not asked.
void CHalvendorDlg::ChooseRemoteHost() {
    const std::vector<FoundHost> hosts =
        m_services.sockets ? m_services.sockets->FoundHosts().Copy() : std::vector<FoundHost>();
    const int index = m_chooser.Selected()->index;
    // An index outside the found hosts or a failed MakeRemote leaves the picture's setting alone,
    // but the window still takes the remote look.
    if (index >= 0 && index < static_cast<int>(hosts.size()) &&
        m_syncSet.MakeRemote(m_services.sockets, hosts[index], m_controls.syncPicture.GetSetting()) == 0)
        m_controls.syncPicture.SetSetting(m_syncSet.Setting());
    SelectRemoteHost();
    if (index >= 0 && index < static_cast<int>(hosts.size()))
        RefreshRemotePlayLists(hosts[index]);
}

void CHalvendorDlg::RefreshRemotePlayLists(const FoundHost& host) {
    if (!m_services.sockets)
        return;
    // The remote list is made once and registered as ADirTunesRemote's main list; the destructor
    // unregisters it.
    if (!m_remoteList) {
        m_remoteList = std::make_unique<ADirTunesRemote>(&m_progress);
        m_remoteList->SetLink(m_services.sockets);
        ADirTunesRemote::SetMainList(m_remoteList.get());
    }
    // A fetch already running is not interrupted. The flag makes OnUpdatePlayLists start another
    // for whichever host is selected by then.
    if (m_remoteFetch.IsWorking()) {
        m_remoteFetchAgain = true;
        return;
    }
    const AString name = AString::FromUtf8(host.name);
    m_remoteList->SetServerAddress(host.address, &name);
    StartRemoteFetch();
}

void CHalvendorDlg::StartRemoteFetch() {
    if (!m_remoteList || m_shuttingDown)
        return;
    if (m_remoteFetch.IsWorking()) {
        m_remoteFetchAgain = true;
        return;
    }
    // The previous fetch thread is joined before the next one starts. The fetch drops the list
    // cache, reads the host's playlists and posts kWmUpdatePlayLists.
    m_remoteFetch.JoinEnded();
    ADirTunesRemote* list = m_remoteList.get();
    m_remoteFetch.Start([this, list] {
        list->FreeListCache();
        list->GetRemotePlayLists();
        if (!m_shuttingDown)
            PrivateMessage::Post(this, mainmsg::kWmUpdatePlayLists);
    });
}

// The right combo lists the host's own playlists when the window still shows that host.
void CHalvendorDlg::OnUpdatePlayLists() {
    m_remoteFetch.JoinEnded();
    // A fetch was asked for while this one ran: with a host still selected, it is fetched again
    // and this result is dropped.
    if (std::exchange(m_remoteFetchAgain, false)) {
        if (const ChooserEntry* entry = m_chooser.Selected(); entry && entry->kind == ChooserKind::RemoteHost) {
            const std::vector<FoundHost> hosts = m_services.sockets->FoundHosts().Copy();
            if (entry->index >= 0 && entry->index < static_cast<int>(hosts.size()))
                return RefreshRemotePlayLists(hosts[entry->index]);
        }
    }
    // Results are shown only while a host is in use and the set's address is the one the list
    // fetched from.
    if (!m_remoteInUse || !m_remoteList ||
        m_syncSet.RemoteAddress() != AString::FromUtf8(m_remoteList->GetServerAddress()))
        return;
    std::vector<AString> names;
    for (int i = 0; i < m_remoteList->GetListCount(); ++i) {
        AString name;
        // Entries that fail to read are left out.
        if (m_remoteList->GetListEntry(i, name) == 0)
            names.push_back(name);
    }
    int bound = 0;
    const std::optional<DeviceSyncSet::Binding> binding = m_syncSet.Bound(bound);
    PlayListCombos::Fill(m_controls.rightPlayLists, QLatin1String(PlayListCombos::kMainLibrary),
                         PlayListCombos::Listed(names), binding ? ToQString(binding->playList2) : QString());
    m_rightRemembered = std::max(m_controls.rightPlayLists.currentIndex(), 0);
}

// ---- Playlists

namespace {

// This is AskPlayListName's answer when no name was given. ShowPlayListFailure shows nothing for
// it, and the creators also return it for failures they have already reported.
constexpr int kNoName = 2;
constexpr int kReservedName = -10002;

bool IsNewPlayListEntry(const SeparatorComboBox& combo) {
    // A single entry is the main library alone, not the new-playlist entry.
    return combo.count() > 1 && combo.currentIndex() == combo.count() - 1;
}

} // namespace

void CHalvendorDlg::OnPlayListChange(bool side2) {
    if (!TakeBusyLock())
        return;
    if (ApplyPlayList(side2))
        messagebox::Show(this, side2 ? QStringLiteral("Error Ocurred!") : QStringLiteral("Error occured!"));
    ShowSelectPlayListsButton();
    m_busy.Unlock();
}

int CHalvendorDlg::ApplyPlayList(bool side2) {
    SeparatorComboBox& combo = side2 ? m_controls.rightPlayLists : m_controls.leftPlayLists;
    int& remembered = side2 ? m_rightRemembered : m_leftRemembered;
    // Nothing changes without a set, without a combo choice, or on the device side without a
    // selected device.
    if (m_syncSet.IsEmpty() || combo.currentIndex() < 0 || (side2 && m_chooser.Selection() < 0))
        return 0;
    // Choosing the new-playlist entry creates a playlist, and on success the creation itself
    // selects and applies it. On failure the combo returns to the remembered index, the failure is
    // shown, and that index is applied to the set again.
    if (IsNewPlayListEntry(combo)) {
        const int made = side2 ? CreateDevicePlayList() : CreateITunesPlayList();
        if (made == 0)
            return 0;
        combo.SetCurSel(remembered);
        ShowPlayListFailure(made, side2 ? "Could not add Playlist to the iPod!" : "Could not add Playlist to iTunes!");
    }
    remembered = combo.currentIndex();
    m_syncSet.SetPlayList(side2, ChosenPlayList(combo));
    return 0;
}

// A name of blanks only makes no playlist: it counts as no answer.
int CHalvendorDlg::AskPlayListName(AString& name) {
    AddPlayListDlg dialog(this);
    // Cancel or an empty name gives kNoName. A name equal to the reserved last-sync name, ignoring
    // case, gives kReservedName; otherwise the result is 0 and name is set.
    if (dialog.Run() != nativeui::kIdOk || dialog.Name().isEmpty())
        return kNoName;
    name = ToAString(dialog.Name());
    return name.CompareNoCase(PlayListCombos::kLastSync) == 0 ? kReservedName : 0;
}

void CHalvendorDlg::ShowPlayListFailure(int result, const char* failure) {
    // Both 0 and kNoName show nothing.
    if (result == kReservedName)
        messagebox::Show(this, QStringLiteral("Cannot add Playlist by that name because\r\nit is used internally by Orvantis."));
    else if (result != 0 && result != kNoName)
        messagebox::Show(this, QLatin1String(failure));
}

void CHalvendorDlg::AddPlayListEntry(SeparatorComboBox& combo, const AString& name) {
    // The name is inserted before the last, new-playlist entry and selected. Example: four entries
    // put the name at index 3 and push the new-playlist entry to 4; an empty combo inserts at 0.
    const int index = std::max(combo.count() - 1, 0);
    combo.insertItem(index, ToQString(name));
    combo.SetCurSel(index);
}

int CHalvendorDlg::CreateITunesPlayList() {
    AString name;
    if (const int asked = AskPlayListName(name))
        return asked;
    // Without a library client the result is kErrorNotSupported. The call runs on the GUI thread
    // with the controls off, and a new playlist joins the cached list as kind 0 and the combo
    // before it is applied.
    if (!m_services.library)
        return kErrorNotSupported;
    EnableControls(false);
    const int result = m_services.library->CreatePlayList(name);
    EnableControls(true);
    if (result != 0)
        return result;
    m_libraryPlayLists.push_back({name, 0});
    AddPlayListEntry(m_controls.leftPlayLists, name);
    return ApplyPlayList(false);
}

// Only another computer's library takes a playlist from here: an iPod known by its database has none
// made, and the iPods the library drives are listed by their databases. The host is asked on a worker.
int CHalvendorDlg::CreateDevicePlayList() {
    AString name;
    if (const int asked = AskPlayListName(name))
        return asked;
    ADirTunesRemote* remote = m_syncSet.RemoteSide();
    // Without a host in use, the user is told here and kNoName is returned, so the caller shows no
    // second message.
    if (!m_remoteInUse || !remote) {
        messagebox::Show(this, QStringLiteral("Could not add Playlist to this iPod!"));
        return kNoName;
    }
    EnableControls(false);
    int result = kErrorNotSupported;
    WorkerThread asking;
    // The worker writes result. The window keeps handling events for up to two minutes while it
    // waits, and the worker is joined before result is read.
    asking.Start([&result, remote, name] { result = remote->CreateRemotePlayList(name); });
    asking.WaitInEventLoop(std::chrono::minutes(2));
    asking.JoinEnded();
    EnableControls(true);
    if (result != 0) {
        messagebox::Show(this, QStringLiteral("Could not add Playlist to this Remote iTunes!"));
        return kNoName;
    }
    AddPlayListEntry(m_controls.rightPlayLists, name);
    m_rightRemembered = m_controls.rightPlayLists.currentIndex();
    m_syncSet.SetPlayList(true, name);
    return 0;
}

void CHalvendorDlg::OnNewITunesPlayList() {
    if (!TakeBusyLock())
        return;
    ShowPlayListFailure(CreateITunesPlayList(), "Could not add Playlist to iTunes!");
    m_busy.Unlock();
}

void CHalvendorDlg::OnNewDevicePlayList() {
    if (m_chooser.Selection() < 0)
        return;
    if (!TakeBusyLock())
        return;
    ShowPlayListFailure(CreateDevicePlayList(), "Could not add Playlist to the iPod!");
    m_busy.Unlock();
}

void CHalvendorDlg::OnSelectPlayLists() {
    if (!TakeBusyLock())
        return;
    const QString refusal = StartRefusal();
    PlayListSyncRecordList* records = nullptr;
    if (!refusal.isEmpty())
        messagebox::Show(this, refusal);
    else if (m_syncSet.Set().AttachPlayListSync() != 0 || !(records = m_syncSet.Set().GetPlayListRecords()))
        messagebox::Show(this, QStringLiteral("Error occured!"));
    else
        ChoosePlayLists(*records);
    m_busy.Unlock();
}

void CHalvendorDlg::ChoosePlayLists(PlayListSyncRecordList& records) {
    // The dialog edits copies; only OK writes the selected flags back, index by index.
    std::vector<PlayListChoice> choices;
    for (int i = 0; i < records.GetCount(); ++i) {
        const PlayListSyncRecord& record = records.GetRecord(i);
        choices.push_back({record.selected, record.name, record.inList1, record.inList2, record.duplicate});
    }
    SelectPlayListsDlg dialog(this);
    dialog.SetRecords(&choices, m_remoteInUse ? SelectPlayListsDlg::kRemoteHeaders : SelectPlayListsDlg::kPodHeaders);
    if (dialog.Run() != nativeui::kIdOk)
        return;
    for (int i = 0; i < records.GetCount(); ++i)
        records.GetRecord(i).selected = choices[static_cast<size_t>(i)].selected;
}

// ---- Tool work: adding files, HTML lists, help

void CHalvendorDlg::StartToolWork(std::function<std::pair<int, int>()> work) {
    // The caller holds the busy lock; OnToolFinished gives it back after the worker posts the
    // result and count.
    EnableControls(false);
    m_controls.status.ShowCancelButton(true);
    m_controls.SetStartButtonLook(true);
    m_operationRunning = true;
    m_cancelRequested = false;
    // The earlier run on m_worker is joined before the thread is reused.
    m_worker.JoinEnded();
    m_worker.Start([this, work = std::move(work)] {
        const auto [result, count] = work();
        PrivateMessage::Post(this, mainmsg::kWmToolFinished, result, count);
    });
}

void CHalvendorDlg::OnAddFiles(bool toDevice) {
    if (!TakeBusyLock())
        return;
    // Video types follow the library, or for a device its model family read from the drive; a
    // failed model read aborts.
    bool withVideo = SongFileDialog::LibraryTakesVideo();
    if (toDevice && m_chooser.Selection() < 0) {
        messagebox::Show(this, QStringLiteral("No iPod Connected!"));
        m_busy.Unlock();
        return;
    }
    if (const std::optional<DeviceSyncSet::Device> device = toDevice ? ChosenDevice() : std::nullopt) {
        PodModelInfo model;
        if (GetIPodModelInfo(device->drive, model) != 0) {
            messagebox::Show(this, QStringLiteral("Error Ocurred! Operation Aborted."));
            m_busy.Unlock();
            return;
        }
        withVideo = SongFileDialog::PodTakesVideo(model.family);
    }
    std::optional<SongFileSelection> selection = SongFileDialog::Run(this, withVideo, SongFolder());
    if (!selection) {
        m_busy.Unlock();
        return;
    }
    // The chosen root is remembered as the folder for the next dialog.
    m_songFolder = ToQString(selection->root);
    StartAddFiles(toDevice, std::move(*selection), withVideo);
}

QString CHalvendorDlg::SongFolder() const {
    // The last chosen folder comes first, then the music folder when it exists, else empty.
    if (!m_songFolder.isEmpty())
        return m_songFolder;
    const AString musicFolder = ReadMusicFolder();
    return DirectoryExists(musicFolder) ? ToQString(musicFolder) : QString();
}

void CHalvendorDlg::OnDroppedFiles(intptr_t target, const std::vector<AString>& paths) {
    // The picture names itself by its control part's address.
    const auto* devicePicture = static_cast<const SkinnedControl*>(&m_controls.devicePicture);
    const bool toDevice = target == reinterpret_cast<intptr_t>(devicePicture);
    // The drop is parsed before the lock is taken, so a drop with nothing usable leaves the lock
    // alone.
    std::optional<SongFileSelection> selection = SongFileSelection::FromPaths(paths);
    if (!selection)
        return;
    if (!TakeBusyLock())
        return;
    if (toDevice && m_chooser.Selection() < 0) {
        messagebox::Show(this, QStringLiteral("No iPod Connected!"));
        m_busy.Unlock();
        return;
    }
    const std::optional<DeviceSyncSet::Device> device = toDevice ? ChosenDevice() : std::nullopt;
    // Video types follow the device's family, or the library when no device is involved.
    StartAddFiles(toDevice, std::move(*selection),
                  device ? SongFileDialog::PodTakesVideo(device->family) : SongFileDialog::LibraryTakesVideo());
}

// The files join the chosen side of the set's first sync, which lends the run its options.
void CHalvendorDlg::StartAddFiles(bool toDevice, SongFileSelection selection, bool withVideo) {
    // Null both when no set is loaded and when the first sync is not a song sync.
    auto* first = dynamic_cast<ASyncLib*>(m_syncSet.First());
    if (!first) {
        messagebox::Show(this, QStringLiteral("No Sync Set loaded!"));
        m_busy.Unlock();
        return;
    }
    // The run lives in a shared_ptr that the worker lambda holds, so it outlives this call.
    auto run = std::make_shared<AddSongFilesRun>(*first, toDevice ? ASync::kSide2 : ASync::kSide1, std::move(selection),
                                                 SongFileDialog::TypeList(withVideo), m_progress);
    StartToolWork([this, run] {
        const AddSongFilesRun::Result result = run->Run([this] { return CancelRequested(); });
        // Refusals are written to the log before the result goes to OnToolFinished.
        ToolCommands::TellRefusal(result.result, m_progress);
        return std::make_pair(result.result, result.count);
    });
}

void CHalvendorDlg::OnHtmlList(bool device) {
    if (!m_services.shell)
        return;
    if (!TakeBusyLock())
        return;
    std::shared_ptr<HtmlLibraryList> list;
    // The library list uses the left combo's playlist and the device list the right one's; a
    // device list without a chosen device gives no list.
    if (!device) {
        list = HtmlLibraryList::ForLibrary(ChosenPlayList(m_controls.leftPlayLists), m_progress);
    } else if (const std::optional<DeviceSyncSet::Device> chosen = ChosenDevice()) {
        list = HtmlLibraryList::ForPod(*chosen, ChosenPlayList(m_controls.rightPlayLists), m_progress);
    }
    if (!list) {
        messagebox::Show(this, QStringLiteral("No iPod Connected!"));
        m_busy.Unlock();
        return;
    }
    nativeshell::Shell* shell = m_services.shell;
    StartToolWork([this, list, shell] {
        const HtmlLibraryList::Result result = list->Run([this] { return CancelRequested(); }, *shell);
        return std::make_pair(result.result, result.count);
    });
}

void CHalvendorDlg::OnToolCommand(const ToolCommand& tool) {
    // TryStart receives the busy lock and the selection state. Only Started goes on, and
    // OnToolFinished unlocks after the tool.
    switch (ToolCommands::TryStart(tool, m_chooser.Selection() >= 0, m_busy)) {
    case ToolStart::NoDevice:
        messagebox::Show(this, QLatin1String(ToolCommands::kNoIPodConnected));
        return;
    case ToolStart::Busy:
        messagebox::Show(this, QLatin1String(kPleaseWait));
        return;
    case ToolStart::Started:
        break;
    }
    ToolJob job;
    job.code = tool.code;
    // Without a set, the job's directories stay unset.
    if (ASync* first = m_syncSet.First()) {
        job.library = &first->GetDirectory1();
        job.device = &first->GetDirectory2();
    }
    job.presenter = &m_toolPresenter;
    // Tools that extend the list reach m_appleIds through the presenter; OnToolFinished detaches
    // it again.
    if (ToolCommands::ExtendsAppleIds(tool))
        m_toolPresenter.SetAppleIdList(&m_appleIds);
    job.cancel = [this] { return CancelRequested(); };
    StartToolWork([this, job] { return std::make_pair(ToolCommands::Run(job, m_progress), 0); });
}

void CHalvendorDlg::OnLinkShuffle() {
    if (!TakeBusyLock())
        return;
    ShuffleLinkChoice choice;
    const ChooserEntry* entry = m_chooser.Selected();
    choice.selected = entry != nullptr;
    // hasRecord is true for any entry but a separator; name and root are filled only for a
    // database entry.
    choice.hasRecord = entry && entry->kind != ChooserKind::Separator;
    choice.isPodDatabase = entry && entry->kind == ChooserKind::PodDatabase;
    if (choice.isPodDatabase) {
        const DeviceLists::Database& database = m_devices.Databases()[entry->index];
        choice.podName = database.name;
        choice.podRoot = database.drive;
    }
    ShuffleLink::Run(choice, *m_userInterface);
    m_busy.Unlock();
}

void CHalvendorDlg::OnHelpCommand(int id) {
    if (!m_services.shell)
        return;
    nativeshell::Shell& shell = *m_services.shell;
    const QString programFolder = m_services.programFolder;
    // Pages open on m_pageOpenings without the busy lock; the destructor waits for that thread.
    m_pageOpenings.Start([id, &shell, programFolder] {
        if (id == mainmsg::kCmdHelp)
            HelpPages::OpenHelp(shell, programFolder);
        else if (id == mainmsg::kCmdReportBug)
            HelpPages::OpenReportProblem(shell);
        else
            HelpPages::OpenOtherProducts(shell);
    });
}

// ---- Messages

bool CHalvendorDlg::event(QEvent* event) {
    if (PrivateMessage* message = PrivateMessage::From(event)) {
        // After m_ended the message is accepted and dropped, so late posts from workers do
        // nothing.
        if (!m_ended)
            Dispatch(*message);
        return true;
    }
    return MainWindowFrame::event(event);
}

void CHalvendorDlg::Dispatch(PrivateMessage& message) {
    const intptr_t wParam = message.WParam();
    const intptr_t lParam = message.LParam();
    switch (message.Number()) {
    case nativeui::kWmCommand:
        // The low word is the command id and the high word the notification code.
        return OnCommand(nativeui::LowWord(wParam), nativeui::HighWord(wParam));
    case mainmsg::kWmSysCommand:
        return OnSysCommand(wParam);
    case mainmsg::kWmClose:
    case mainmsg::kWmExitRequest:
        // Close and exit requests both go through CloseWhenIdle, which waits for running work.
        return CloseWhenIdle();
    case mainmsg::kWmDeviceChange:
        return OnDeviceChange(wParam, static_cast<uint32_t>(lParam));
    case mainmsg::kWmSyncFinished:
        return OnSyncFinished(wParam);
    case mainmsg::kWmToolFinished:
        return OnToolFinished();
    case mainmsg::kWmInitDataFinished:
        return OnInitDataFinished(static_cast<InitDataEnd>(wParam), static_cast<int>(lParam));
    case mainmsg::kWmIPodChanged:
        return OnIPodChanged(1);
    case mainmsg::kWmStartSession:
        return OnStartSession();
    case mainmsg::kWmHostsChanged:
        return OnHostsChanged();
    case mainmsg::kWmHostListReady:
        return OnHostListReady(lParam);
    case mainmsg::kWmScanDone:
        return OnScanDone();
    case mainmsg::kWmCancelOperation:
        return RequestCancel();
    case controlmsg::kWmAddDroppedFiles:
        if (const auto* paths = message.Payload<std::vector<AString>>())
            OnDroppedFiles(lParam, *paths);
        return;
    case controlmsg::kWmComboSelChanged:
        // Every selection of the chooser, by the user or by a data load: an iPod database chosen can be
        // linked to the library.
        if (wParam == reinterpret_cast<intptr_t>(static_cast<SkinnedControl*>(&m_controls.chooser))) {
            const ChooserEntry* entry = m_chooser.Selected();
            m_menu->ShowLinkShuffle(entry && entry->kind == ChooserKind::PodDatabase);
        } else if (lParam == 0 && (wParam == reinterpret_cast<intptr_t>(&m_controls.leftPlayLists) ||
                                   wParam == reinterpret_cast<intptr_t>(&m_controls.rightPlayLists))) {
            ShowSelectPlayListsButton();
        }
        return;
    case mainmsg::kWmUpdatePlayLists:
        return OnUpdatePlayLists();
    case mainmsg::kWmFillPlayLists:
        return OnFillPlayLists();
    // Only a nonzero first parameter changes m_routerStatus: -1 for a failed test, 1 for a passed
    // one.
    case mainmsg::kWmRouterTestFailed:
        if (wParam != 0)
            m_routerStatus = -1;
        return;
    case mainmsg::kWmRouterTestDone:
        if (wParam != 0)
            m_routerStatus = 1;
        return;
    case mainmsg::kWmStartupConfig:
        return OnStartupConfig();
    default:
        // The library's change notices (their payload goes with the message), dropped files and the
        // combos' selection notices need no answer here.
        return;
    }
}

void CHalvendorDlg::OnCommand(int id, int code) {
    // Ids from the picture's setting range are posted again as the sync-type command with the same
    // index, so they take the same path as the menu. Example: kSettingFirstCommand + 2 becomes
    // kSyncTypeCommands[2].
    if (id >= controlmsg::kSettingFirstCommand && id < controlmsg::kSettingFirstCommand + ASyncSettingBitmap::kModeCount) {
        PrivateMessage::Post(
            this, nativeui::kWmCommand,
            nativeui::MakeWParam(mainmsg::kSyncTypeCommands[id - controlmsg::kSettingFirstCommand], 0));
        return;
    }
    const auto* type = std::find(mainmsg::kSyncTypeCommands.begin(), mainmsg::kSyncTypeCommands.end(), id);
    if (type != mainmsg::kSyncTypeCommands.end())
        return OnSyncType(static_cast<int>(type - mainmsg::kSyncTypeCommands.begin()));
    if (const ToolCommand* tool = ToolCommands::Find(id))
        return OnToolCommand(*tool);
    switch (id) {
    case mainmsg::kCmdLinkShuffle:
        return OnLinkShuffle();
    case mainmsg::kCmdStartNow:
        return OnStartNow();
    case mainmsg::kCmdCancelSync:
        return RequestCancel();
    case mainmsg::kCmdToggleLog:
        return OnToggleLog();
    case mainmsg::kCmdDeviceChooser:
        // Only a selection change acts; other combo notices are ignored.
        if (code == controlmsg::kCbnSelChange)
            OnDeviceSelChange();
        return;
    case mainmsg::kCmdLeftPlayList:
    case mainmsg::kCmdRightPlayList:
        if (code == controlmsg::kCbnSelChange)
            OnPlayListChange(id == mainmsg::kCmdRightPlayList);
        return;
    case mainmsg::kCmdNewTunesPlayList:
        return OnNewITunesPlayList();
    case mainmsg::kCmdNewPodPlayList:
        return OnNewDevicePlayList();
    case mainmsg::kCmdSelectPlayLists:
        return OnSelectPlayLists();
    case mainmsg::kCmdAddFilesToLibrary:
    case mainmsg::kCmdAddFilesToPod:
        return OnAddFiles(id == mainmsg::kCmdAddFilesToPod);
    case mainmsg::kCmdLibraryHtmlList:
    case mainmsg::kCmdPodHtmlList:
        return OnHtmlList(id == mainmsg::kCmdPodHtmlList);
    case mainmsg::kCmdHelp:
    case mainmsg::kCmdReportBug:
    case mainmsg::kCmdOtherProducts:
        return OnHelpCommand(id);
    case mainmsg::kCmdSyncOptions:
        return OnSyncOptions();
    case mainmsg::kIdCancel:
    case mainmsg::kCmdExit:
        return CloseWhenIdle();
    case mainmsg::kCmdAbout:
        return OnAbout();
    case mainmsg::kCmdLoadRouterConfig:
        return OnLoadRouterConfig();
    case mainmsg::kCmdSaveRouterConfig:
    case mainmsg::kCmdEmailRouterConfig:
        return OnRouterConfigCommand(id);
    case mainmsg::kCmdCheckForUpdates:
        return OnCheckForUpdates();
    default:
        return;
    }
}

void CHalvendorDlg::OnSysCommand(intptr_t command) {
    // The masked bits pick the system command.
    switch (command & mainmsg::kScCommandMask) {
    case mainmsg::kScAbout: {
        CAboutDlg about(m_services.programFolder, this);
        about.DoModal();
        return;
    }
    case mainmsg::kScMinimize:
        showMinimized();
        return;
    case mainmsg::kScClose:
        CloseWhenIdle();
        return;
    default:
        return;
    }
}

void CHalvendorDlg::OnAbout() {
    // Posted as a system command, so the About box comes up through OnSysCommand.
    PrivateMessage::Post(this, mainmsg::kWmSysCommand, mainmsg::kScAbout);
}

void CHalvendorDlg::closeEvent(QCloseEvent* event) {
    // Once the window has ended, the close is accepted. Before that it is refused, and
    // CloseWhenIdle decides, ending with EndDialog's quit.
    if (m_ended)
        return event->accept();
    event->ignore();
    CloseWhenIdle();
}

void CHalvendorDlg::OnStartSession() {
    m_sessionStarter.JoinEnded();
    // This gives back the lock taken in OnInitDialog.
    m_busy.Unlock();
    // With auto-run, the load is left to the device-change message, whose end runs AutoRun.
    // Otherwise a full load starts under the lock.
    if (m_autoRunPending) {
        EnableControls(true);
        RefreshStatus();
        PrivateMessage::Post(this, mainmsg::kWmIPodChanged);
        m_autoRunPending = false;
        return;
    }
    RetryUntilLocked([this] {
        EnableControls(false);
        m_initialising = true;
        SetBusyStatus(QStringLiteral("Initializing Session..."));
        StartInitData(InitDataEnd::Finished, std::chrono::milliseconds(0));
    });
}

void CHalvendorDlg::OnInitDataFinished(InitDataEnd end, int result) {
    // The worker is joined before routing, so each end handler may start it again.
    m_worker.JoinEnded();
    switch (end) {
    case InitDataEnd::Finished:
        return OnInitDataEnded(result);
    case InitDataEnd::IPodChanged:
        return OnIPodChangedEnded(result);
    case InitDataEnd::HostsChanged:
        return OnHostsChangedEnded(result);
    }
}

void CHalvendorDlg::OnInitDataEnded(int) {
    m_busy.Unlock();
    m_initialising = false;
    EnableControls(true);
    RefreshStatus();
    m_controls.log.viewport()->update();
    // A close asked for during the load happens now. CloseWhenIdle may end the window, so m_ended
    // is checked next.
    if (m_closeRequested)
        CloseWhenIdle();
    if (m_ended)
        return;
    // Without a library the program cannot work: a pending close is posted; otherwise the user is
    // told and the window closes.
    if (!m_devices.IsLibraryDetected()) {
        if (m_closeRequested) {
            PrivateMessage::Post(this, mainmsg::kWmClose);
            return;
        }
        messagebox::Show(this, QLatin1String(kNeedsLibrary));
        CloseWhenIdle();
        return;
    }
    m_controls.syncPicture.setFocus();
    raise();
    activateWindow();
}

void CHalvendorDlg::OnIPodChanged(int tries) {
    if (m_shuttingDown || m_ended)
        return;
    // A taken lock retries: tries starts at 1, so four more attempts follow 500 ms apart before
    // the change is dropped.
    if (!m_busy.TryLock()) {
        if (tries < kIPodChangedTries)
            QTimer::singleShot(kIPodChangedSpacingMs, this, [this, tries] { OnIPodChanged(tries + 1); });
        return;
    }
    // The music application's stand-in shows a mounted iPod at once: there is no confirmation to wait for.
    m_progress.ClearLog();
    StartInitData(InitDataEnd::IPodChanged, std::chrono::milliseconds(0));
}

// The auto-run that follows a data load without failure chooses a device by its sync set's auto-run
// option, which comes with the sync sets; until then the program stays idle.
void CHalvendorDlg::OnIPodChangedEnded(int result) {
    m_busy.Unlock();
    if (result == 0)
        AutoRun();
}

int CHalvendorDlg::AutoRunEntry() const {
    const ChooserEntries& entries = m_chooser.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (!entries[i].IsDevice())
            continue;
        const bool pod = entries[i].kind == ChooserKind::LibraryPod;
        const AString& drive = pod ? m_devices.Pods()[entries[i].index].drive : m_devices.Databases()[entries[i].index].drive;
        const AString& id = pod ? m_devices.Pods()[entries[i].index].id : m_devices.Databases()[entries[i].index].id;
        // The result is the first device entry whose drive bit is in the arrival mask and whose
        // set runs by itself; -1 when none.
        if ((DriveBitOfVolume(drive) & m_autoRunMask) != 0 && m_syncSet.RunsByItself(id))
            return i;
    }
    return -1;
}

void CHalvendorDlg::AutoRun() {
    RetryUntilLocked([this] {
        // The lock comes from RetryUntilLocked. It is given back before OnDeviceSelChange, which
        // takes it itself, and retaken for the countdown so nothing starts during it. It is given
        // back again before OnStartNow takes it.
        const int entry = AutoRunEntry();
        if (entry < 0) {
            m_busy.Unlock();
            return;
        }
        m_chooser.Select(entry);
        m_busy.Unlock();
        OnDeviceSelChange();
        if (m_ended || !m_busy.TryLock())
            return;
        const bool run = RunCountdown(QStringLiteral("Preparing to Auto Run..."), kCountdownSteps);
        m_busy.Unlock();
        if (!run)
            return;
        // m_startingAutoRun marks the run as unattended for OnStartNow.
        m_startingAutoRun = true;
        OnStartNow();
        m_startingAutoRun = false;
    });
}

void CHalvendorDlg::OnDeviceChange(intptr_t change, uint32_t mask) {
    if (change == mainmsg::kDeviceArrival)
        OnDeviceArrival(mask);
    else if (change == mainmsg::kDeviceRemoveComplete)
        OnDeviceRemoved();
}

void CHalvendorDlg::OnDeviceArrival(uint32_t mask) {
    // The mask names the newly found devices' drives for AutoRunEntry; an empty mask starts no
    // reload.
    m_autoRunMask = mask;
    if (mask != 0)
        PrivateMessage::Post(this, mainmsg::kWmIPodChanged);
}

void CHalvendorDlg::OnDeviceRemoved() {
    // The reload waits kRemovalDelay on the worker before reading the devices.
    RetryUntilLocked([this] {
        m_progress.ClearLog();
        EnableControls(false);
        m_initialising = true;
        SetBusyStatus(QStringLiteral("Please wait..."));
        StartInitData(InitDataEnd::Finished, kRemovalDelay);
    });
}

void CHalvendorDlg::OnHostsChanged() {
    if (m_shuttingDown || m_ended)
        return;
    if (!m_busy.TryLock()) {
        // Busy: the change is posted again after 3 s, without limit, so it returns through
        // Dispatch and its m_ended check.
        QTimer::singleShot(kHostsChangedRetryMs, this, [this] {
            if (!m_shuttingDown)
                PrivateMessage::Post(this, mainmsg::kWmHostsChanged);
        });
        return;
    }
    StartInitData(InitDataEnd::HostsChanged, std::chrono::milliseconds(0));
}

void CHalvendorDlg::OnHostsChangedEnded(int result) {
    m_busy.Unlock();
    // A host chosen in the connect dialog is selected now if the reload listed it; the pending
    // host is forgotten either way.
    if (m_chosenHost >= 0) {
        const int entry = HostEntry(m_chooser.Entries(), m_chosenHost);
        m_chosenHost = -1;
        if (result == 0 && entry >= 0) {
            m_chooser.Select(entry);
            OnDeviceSelChange();
            return;
        }
    }
    // A failed load, or any selection already made, stops here.
    if (result != 0 || m_chooser.Selection() >= 0)
        return;
    const bool scanning = m_services.sockets && m_services.sockets->IsScanRunning();
    // Without a pending reconnect, or once the scan has ended, the last host entry is taken.
    if (!m_reconnectPending || !scanning) {
        ChooseLastHost();
        return;
    }
    // While the scan runs, only the host of the last run is taken back.
    const int remembered = m_chooser.LastContaining(m_settings.rememberedRemoteHost);
    if (remembered < 0 || remembered == m_chooser.Count() - 1)
        return;
    m_reconnectPending = false;
    m_chooser.Select(remembered);
    OnDeviceSelChange();
}

void CHalvendorDlg::OnScanDone() {
    if (m_chooser.Selection() < 0)
        ChooseLastHost();
}

void CHalvendorDlg::ChooseLastHost() {
    m_reconnectPending = false;
    // The reconnect is no longer pending; when LastHostEntry finds no host, the selection stays
    // empty.
    const int host = LastHostEntry(m_chooser.Entries());
    if (host < 0)
        return;
    m_chooser.Select(host);
    OnDeviceSelChange();
}

void CHalvendorDlg::OnHostListReady(intptr_t name) {
    AString folder;
    if (!m_services.sockets || !GetSyncSetsFolder(folder))
        return;
    // The message's number names the file the server program wrote; only its first host is added.
    const std::vector<FoundHost> hosts =
        HostListStore(folder).Load(AString::FromInt(static_cast<int32_t>(name)), true);
    if (!hosts.empty())
        m_services.sockets->AddFoundHost(hosts.front());
}

void CHalvendorDlg::OnStartupConfig() {
    AString path;
    if (!AppFolders::DataFile(AppFolders::kStartupFileName, path))
        return;
    const nativeini::PrivateProfile startup(path.ToSystem8Bit());
    // The startup file's Startup/file entry names the router configuration to load.
    LoadRouterConfigFile(QString::fromStdString(startup.ReadString("Startup", "file", "Error", kStartupFileChars)));
}

void CHalvendorDlg::OnLoadRouterConfig() {
    AFileDialog dialog(true, QStringLiteral("txfig"), QString(), AFileDialog::kOverwritePrompt,
                       QStringLiteral("Config Files|*.txfig||"), this);
    AString path;
    // Only OK with a chosen file loads it.
    if (dialog.DoModal() == nativeui::kIdOk && dialog.GetFirstFile(path))
        LoadRouterConfigFile(ToQString(path));
}

// The computer that a router configuration names is tried on a worker; when it answers, it joins the
// found hosts and the data is loaded again.
void CHalvendorDlg::LoadRouterConfigFile(const QString& path) {
    const nativeini::PrivateProfile config(PathToAString(path).ToSystem8Bit());
    FoundHost host;
    // The name is cut to FoundHost::kMaxNameLength, the address made canonical and the port parsed
    // from its text.
    host.name = config.ReadString("Stat", "CompName", "Error", kRouterConfigChars).substr(0, FoundHost::kMaxNameLength);
    host.address = FoundHost::CanonicalAddress(config.ReadString("Stat", "ExtIP", "Error", kRouterConfigChars));
    const uint32_t port = StartupCommandLine::ParseNumber(
        QString::fromStdString(config.ReadString("Stat", "ExtPort", "Error", kRouterConfigChars)));
    // With no socket client, no address or a port outside 1 to 65535, the cannot-connect message
    // is shown without trying.
    if (!m_services.sockets || host.address.empty() || port < 1 || port > 0xFFFF) {
        messagebox::Show(this, QLatin1String(CConnectDiag::kCannotConnect));
        return;
    }
    host.port = static_cast<uint16_t>(port);
    MainSockets* sockets = m_services.sockets;
    // The previous connector thread is joined before the next attempt.
    m_connector.JoinEnded();
    m_connector.Start([this, sockets, host] {
        // This is a test connection only, closed again as soon as it succeeds.
        const bool answered = sockets->Connect(host.address, host.port) == 0;
        if (answered)
            sockets->Disconnect();
        GuiThread::Post(this, [this, sockets, host, answered] {
            // The answer is handled on the GUI thread; a window that ended meanwhile ignores it.
            if (m_ended)
                return;
            if (!answered) {
                messagebox::Show(this, QLatin1String(CConnectDiag::kCannotConnect));
                return;
            }
            // When adding leaves the count unchanged, the host was already known, so the reload is
            // started here.
            const int before = sockets->FoundHosts().Count();
            sockets->AddFoundHost(host);
            // An appended host is announced by the socket client itself.
            if (sockets->FoundHosts().Count() == before)
                OnHostsChanged();
        });
    });
}

void CHalvendorDlg::OnRouterConfigCommand(int id) {
    RouterConfigCommands commands(m_routerTest, m_helper, m_services.shell);
    if (id == mainmsg::kCmdSaveRouterConfig)
        commands.SaveRouterConfig(this);
    else
        commands.EmailRouterConfig(this);
}

void CHalvendorDlg::OnCheckForUpdates() {
    if (m_services.updates)
        m_services.updates->ShowDialog();
}

bool CHalvendorDlg::TakeBusyLock() {
    // On failure the user is asked to wait and the caller must return.
    if (m_busy.TryLock())
        return true;
    messagebox::Show(this, QLatin1String(kPleaseWait));
    return false;
}

QString CHalvendorDlg::StartRefusal() {
    // An empty text means a sync may start.
    if (m_syncSet.IsEmpty())
        return QStringLiteral("No Sync Set loaded!");
    if (m_chooser.Selection() < 0)
        return QStringLiteral("No iPod selected!");
    return {};
}

void CHalvendorDlg::OnStartNow() {
    // While an operation runs, the start command acts as a cancel.
    if (m_operationRunning) {
        PrivateMessage::Post(this, mainmsg::kWmCancelOperation);
        m_cancelRequested = true;
        return;
    }
    // Without a library the start is refused before the lock is taken.
    if (!m_devices.IsLibraryDetected()) {
        messagebox::Show(this, QStringLiteral("iTunes could not be detected!"));
        return;
    }
    if (!TakeBusyLock())
        return;
    // A list thread that is still running refuses the start too.
    QString refusal = m_listThreadRunning ? QLatin1String(kPleaseWait) : StartRefusal();
    if (!refusal.isEmpty()) {
        m_busy.Unlock();
        messagebox::Show(this, refusal);
        return;
    }
    // The combos' playlists go into the set, and a run started by AutoRun is marked unattended.
    m_syncSet.SetPlayLists(ChosenPlayList(m_controls.leftPlayLists), ChosenPlayList(m_controls.rightPlayLists));
    m_syncSet.Set().SetAttended(!m_startingAutoRun);
    EnableControls(false);
    m_controls.status.ShowCancelButton(true);
    m_controls.SetStartButtonLook(true);
    m_operationRunning = true;
    m_cancelRequested = false;
    // The message count at the start lets TellUntoldFailure see whether the run already spoke to
    // the user.
    m_runEnd.Start(m_userInterface->MessagesShown());
    m_worker.JoinEnded();
    // On the worker: log the host address for a remote set, run the set with CancelRequested as
    // its poll, then post the result.
    m_worker.Start([this] {
        m_progress.ClearLog();
        int bound = 0;
        if (const auto binding = m_syncSet.Bound(bound); binding && binding->IsRemote()) {
            m_progress.Log(AString("Syncing to Remote @ ") + m_syncSet.RemoteAddress(), true);
            m_progress.Log("\r\n", true);
        }
        const int result = m_syncSet.Set().Run([this] { return CancelRequested(); });
        PrivateMessage::Post(this, mainmsg::kWmSyncFinished, result);
    });
}

// A cancel is a request the running work reads at its next poll; the busy lock stays with the work
// until its end handler gives it back, so no other command starts in between. A list the work waits
// on ends as cancelled.
void CHalvendorDlg::RequestCancel() {
    m_cancelRequested = true;
    ActionListDialog::CancelShown();
}

int CHalvendorDlg::CancelRequested() const {
    // Shutting down counts as a cancel, so work ends when the window does.
    return m_cancelRequested || m_shuttingDown ? 1 : 0;
}

// A change refused while work runs puts the picture back on the set's mode.
void CHalvendorDlg::OnSyncType(int setting) {
    ASyncSettingBitmap& picture = m_controls.syncPicture;
    // The picture moves before the lock is tried, so a refused change has to set it back.
    picture.SetSetting(setting);
    if (!m_busy.TryLock()) {
        messagebox::Show(this, QLatin1String(kPleaseWait));
        if (!m_syncSet.IsEmpty())
            picture.SetSetting(m_syncSet.Setting());
        ShowSyncTexts();
        return;
    }
    // With no set, only the picture changes.
    if (!m_syncSet.IsEmpty()) {
        ShowSyncTexts();
        m_syncSet.ApplySetting(setting);
    }
    m_busy.Unlock();
}

void CHalvendorDlg::OnSyncFinished(intptr_t result) {
    m_controls.log.viewport()->update();
    // The worker is joined and the running state cleared before the set is saved, so saving does
    // not overlap the run.
    EndOperation();
    KeepRunMemory();
    TellUntoldFailure(static_cast<int>(result));
    if (!m_shuttingDown)
        PrivateMessage::Post(this, mainmsg::kWmFillPlayLists);
    // With a host in use, its playlists are fetched again after the run.
    if (m_remoteInUse)
        StartRemoteFetch();
    // With autoClose set, a five-second countdown the user can cancel decides whether the window
    // closes.
    const bool closing =
        m_settings.autoClose && RunCountdown(QStringLiteral("Auto closing program..."), kCountdownSteps);
    // The run's closing text stays in the status strip: with the log pane closed it is all the user sees.
    ReleaseAfterOperation(closing, true);
}

void CHalvendorDlg::KeepRunMemory() {
    // A failed save is logged with its error text, not shown in a box.
    if (const int result = m_syncSet.Save()) {
        AString line("The Sync set could not be saved");
        m_progress.Log(GetErrorText(line, result) + "\r\n", true);
    }
}

void CHalvendorDlg::TellUntoldFailure(int result) {
    // An empty line means there is nothing to add; otherwise the line goes both to the log and to
    // a message box.
    const AString line = m_runEnd.Untold(result, m_userInterface->MessagesShown());
    if (line.IsEmpty())
        return;
    m_progress.Log(line + "\r\n", true);
    messagebox::Show(this, ToQString(line));
}

void CHalvendorDlg::OnToolFinished() {
    m_controls.status.update();
    EndOperation();
    // The presenter lets go of the list set for the tool.
    m_toolPresenter.SetAppleIdList(nullptr);
    ReleaseAfterOperation(false, false);
}

void CHalvendorDlg::EndOperation() {
    m_worker.JoinEnded();
    // The lists a run or a tool read are let go of by now; the window would otherwise hold the
    // largest run's memory for as long as it stays open.
    nativememory::ReturnFreedMemory();
    m_controls.status.ShowCancelButton(false);
    m_controls.SetStartButtonLook(false);
    m_operationRunning = false;
    m_cancelRequested = false;
}

void CHalvendorDlg::ReleaseAfterOperation(bool close, bool keepStatus) {
    // The lock goes first, so CloseWhenIdle finds the window idle. A close asked for while the
    // work ran happens now, and an ended window skips the control updates.
    m_busy.Unlock();
    if (close || m_closeRequested)
        CloseWhenIdle();
    if (m_ended)
        return;
    if (keepStatus)
        m_controls.status.StopAnimation();
    else
        RefreshStatus();
    EnableControls(true);
}

bool CHalvendorDlg::RunCountdown(const QString& message, int steps) {
    WaitDlg wait(this);
    wait.message = message;
    wait.stepCount = steps;
    wait.stepLength = kWaitStepMs;
    wait.cancellable = true;
    // kCountdownSteps steps of kWaitStepMs give five seconds; only kIdOk counts as yes.
    return wait.DoModal() == nativeui::kIdOk;
}

void CHalvendorDlg::OnFillPlayLists() {
    // Mode 3 lists every library playlist unless a host is in use.
    FillPlayListCombo(3);
}

// The settings sheet edits the options of the loaded sync set's first sync; without a sync set it
// does not open.
void CHalvendorDlg::OnSyncOptions() {
    if (!TakeBusyLock())
        return;
    if (m_syncSet.IsEmpty()) {
        messagebox::Show(this, QStringLiteral("No Sync Set loaded!"));
        m_busy.Unlock();
        return;
    }
    ASync& first = *m_syncSet.First();
    SyncProperties sheet;
    sheet.global.SetServerLink(&m_helper, m_services.openSettings);
    sheet.global.SetRouterTest(&m_routerTest);
    // The device side of the deletes page is enabled only with a chooser selection. The router
    // texts are asked of the helper before the sheet opens.
    SyncPropertiesExchange::Fill(sheet, m_settings, first, m_chooser.Selection() >= 0,
                                 SyncPropertiesExchange::RouterTexts(m_helper));
    if (sheet.DoModal(this) == nativeui::kIdOk) {
        SyncPropertiesExchange::Apply(sheet, m_settings, first);
        // On OK, the cached manage flags and verbose logging are read again from the applied
        // values.
        m_manageIPods = m_settings.manageIPods;
        m_manageShuffles = m_settings.manageShuffles;
        m_verboseLog = first.GetVerboseLog() != 0;
    }
    m_busy.Unlock();
}

void CHalvendorDlg::OnToggleLog() {
    m_settings.logWindow = m_settings.logWindow ? 0 : 1;
    ShowLogPane(m_settings.logWindow != 0);
}

// The window's bottom edge moves in steps of 15 pixels, one step per timer tick.
void CHalvendorDlg::ShowLogPane(bool show) {
    m_logTarget = show ? MainWindowControls::kFullHeight : MainWindowControls::kLogTop;
    m_logAnimation.start();
}

// ---- The end

void CHalvendorDlg::CloseWhenIdle() {
    if (m_ended)
        return;
    // While work is still running, the window hides and, unless a data load is running, the work
    // is cancelled. m_closeRequested makes the work's end handler call here again.
    if (m_worker.IsWorking() || m_operationRunning) {
        hide();
        if (!m_initialising)
            RequestCancel();
        m_closeRequested = true;
        return;
    }
    AString folder;
    // Once idle, the found hosts are saved as the known hosts for the next run.
    if (m_services.sockets && GetSyncSetsFolder(folder))
        HostListStore(folder).SaveKnown(m_services.sockets->FoundHosts().Copy());
    // The scan, its probes and every connection's wait end at once.
    if (m_discovery)
        m_discovery->Stop();
    // The remaining helper threads are waited for. m_worker is idle by the check above, and the
    // fetch and page threads are waited for in the destructor.
    m_sessionStarter.WaitInEventLoop(kWorkerEndLimit);
    m_connector.WaitInEventLoop(kWorkerEndLimit);
    m_hello.WaitInEventLoop(kWorkerEndLimit);
    EndDialog();
}

void CHalvendorDlg::EndDialog() {
    // Both flags are set first: from here on, posted messages and RunOnGui calls are dropped, and
    // CancelRequested answers yes.
    m_ended = true;
    m_shuttingDown = true;
    // The volume watcher is destroyed so that no further device messages follow.
    m_volumes.reset();
    m_logAnimation.stop();
    // The last device and the remote flag go into the settings before they are saved. The set is
    // saved as well, and the sockets shut down before the application quits.
    RememberLastDevice();
    m_settings.remoteSelected = m_remoteInUse ? 1 : 0;
    const std::unique_ptr<nativesettings::SettingsKey> key = OpenSettingsKey(m_services.openSettings);
    m_settings.Save(*key);
    m_syncSet.Save();
    if (m_services.sockets)
        m_services.sockets->Shutdown();
    hide();
    QCoreApplication::quit();
}

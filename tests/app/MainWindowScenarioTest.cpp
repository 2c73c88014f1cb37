// The main window as a user meets it, offscreen, over a user of its own: the real music application
// with an empty library, fake iPods listed as volumes, a fake server program.

#include "app/CHalvendorApp.h"
#include "app/dialogs/ActionListDialog.h"
#include "app/dialogs/AddPlayListDlg.h"
#include "library/itunes/ITunes.h"
#include "app/state/SingleInstance.h"
#include "app/window/MainMenu.h"
#include "app/window/MainMessages.h"
#include "app/window/MissingLibraryBox.h"
#include "harness/AppTestHome.h"
#include "harness/FakeHelperProgram.h"
#include "harness/FakePod.h"
#include "harness/ModalAnswers.h"
#include "harness/RecordingShell.h"
#include "harness/SheetRun.h"
#include "harness/WindowUnderTest.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/itunes/Application.h"
#include "platform/itunes/ITunesInstance.h"
#include "platform/itunes/Playlist.h"
#include "platform/settings/SettingsKey.h"
#include "platform/ui/PrivateMessage.h"
#include "library/songlists/ADir.h"
#include "remote/HostListFile.h"
#include "sync/ASync.h"
#include "sync/SyncOptions.h"
#include "sync/SyncSet.h"
#include "widgets/APropertySheet.h"
#include "widgets/ControlMessages.h"
#include "widgets/WaitDlg.h"
#include "widgets/WidgetTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <functional>
#include "harness/QtPrinting.h"

#include <gtest/gtest.h>

using nativeui::PrivateMessage;

namespace {

// Each test gets its own AppTestHome, which holds the settings file, the data, runtime and
// sync-set folders and the mounted volumes. Every watcher below records message box texts in the
// single `boxes` list and wait dialog messages in `waits`, so a test can check what the user was
// shown after the window is idle or ended.
class MainWindowScenarioTest : public testing::Test {
protected:
    // Writes the device's files under the home folder and, unless `mount` is false, mounts that
    // folder as a volume so the window finds it. The returned root lets a test edit files inside
    // the device or unmount it later.
    std::string Pod(const std::string& folder, const FakePodContent& content, bool mount = true) {
        const std::string root = home.Folder().File(folder);
        WriteFakePod(root, content);
        if (mount)
            home.MountVolume(root);
        return root;
    }
    // Answers every message box with `answer`, keeping their texts; closes every wait dialog.
    std::unique_ptr<ModalWatcher> AnswerBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        // Every modal the watcher meets passes through this lambda; the lambda returns false
        // whether or not it acted on the modal.
        return std::make_unique<ModalWatcher>([this, answer](QWidget* modal) {
            if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
                boxes.append(box->text());
                // Falls back to Ok when the box has no `answer` button, so a box that offers only
                // OK still closes; for example, AnswerBoxes(Retry) closes an OK-only box with Ok.
                box->done(box->button(answer) ? answer : QMessageBox::Ok);
            } else if (auto* wait = dynamic_cast<WaitDlg*>(modal); wait && !seenWaits.contains(wait)) {
                seenWaits.insert(wait);
                waits.append(wait->message);
                // The cancel button is found by its object name, "ctl_" followed by
                // WaitDlg::kCancelId.
                wait->findChild<QPushButton*>(QStringLiteral("ctl_%1").arg(WaitDlg::kCancelId))->click();
            }
            return false;
        });
    }
    // Answers message boxes with OK, keeping their texts, and hands every other modal to `other`.
    std::unique_ptr<ModalWatcher> AnswerBoxesAnd(std::function<void(QWidget*)> other) {
        // The free helper fills `answers`, and `boxes` refers to answers.boxes, so texts collected
        // this way land in the same list that AnswerBoxes fills.
        return ::AnswerBoxesAnd(answers, std::move(other));
    }
    // Answers message boxes with OK and refuses every action list, keeping the lists' titles.
    std::unique_ptr<ModalWatcher> AnswerBoxesAndRefuseLists(QStringList& titles) {
        // `titles` is captured by reference, so the caller's list must outlive the returned
        // watcher.
        return AnswerBoxesAnd([&titles](QWidget* modal) {
            if (auto* list = dynamic_cast<ActionListDialog*>(modal)) {
                titles.append(list->windowTitle());
                // Rejecting the list is how the user refuses the proposed actions; later checks
                // confirm that nothing was written.
                list->reject();
            }
        });
    }
    // A new key is opened on every call, so values the window wrote while closing are read fresh
    // from the settings file.
    std::unique_ptr<nativesettings::SettingsKey> Key() const {
        return std::make_unique<nativesettings::SettingsKey>(QString::fromStdString(home.SettingsFile()));
    }

    AppTestHome home;
    // `answers` is declared before `boxes`, so the reference below binds to a member that is
    // already constructed.
    ModalAnswers answers;
    // `boxes` is a reference, not a copy: clearing it clears answers.boxes too.
    QStringList& boxes = answers.boxes;
    QStringList waits;
    // Holds the wait dialogs already cancelled, by address, for the check in AnswerBoxes.
    QSet<QWidget*> seenWaits;
};

// A first start with one mounted device and an empty library ends idle, with the device chosen and
// both playlist combos filled.
TEST_F(MainWindowScenarioTest, ANewUserReachesIdleWithTheIPodListed) {
    Pod("pod", {u"My iPod", {u"Favourites", u"Last Sync", u"Road"}, 3, "MA002", false});
    WindowUnderTest test(home);
    // OnInitDialog is called directly instead of StartAndWaitIdle so the busy state can be checked
    // before the start finishes: the status text shows and the chooser is disabled.
    test.Window().OnInitDialog();
    EXPECT_EQ(test.Window().BusyStatusText(), "Initializing Session...");
    EXPECT_FALSE(test.Controls().chooser.isEnabled());
    ASSERT_TRUE(test.WaitIdle());

    // The chooser puts the device first, then a separator entry, then the remote entry.
    EXPECT_EQ(test.ChooserTexts(), QStringList({"My iPod", "AComboBox_SEPARATOR", "Connect to Remote"}));
    EXPECT_EQ(test.Window().Chooser().Selection(), 0);
    EXPECT_EQ(test.Window().Chooser().Selected()->ModelKey(), 260);
    // Of the device's three playlists, "Last Sync" is not offered. The list starts with the
    // device's main library and ends with the "New playlist..." entry.
    EXPECT_EQ(test.ComboTexts(test.Controls().rightPlayLists),
              QStringList({"iPod Main Library", "Favourites", "Road", "New playlist..."}));
    EXPECT_FALSE(test.Controls().rightPlayLists.isEnabled());
    const QStringList left = test.ComboTexts(test.Controls().leftPlayLists);
    // The library's combo depends on the library's contents, so only its first and last entries
    // are checked, after making sure there are at least two.
    ASSERT_GE(left.size(), 2);
    EXPECT_EQ(left.first(), "Main Library");
    EXPECT_EQ(left.last(), "New playlist...");
    // These are the tooltip and info texts for the merge mode, which a device without a saved set
    // starts in.
    EXPECT_EQ(test.Controls().syncPicture.toolTip(), "Merge iTunes and iPod");
    EXPECT_EQ(test.Controls().leftInfo.GetText(),
              "All files in the iPod will be copied to iTunes. No files will be deleted on iTunes.");
    EXPECT_EQ(test.Controls().rightInfo.GetText(),
              "All files in iTunes will be copied to the iPod. No files will be deleted on the iPod.");
    EXPECT_EQ(test.Controls().localAddress.GetText(), "10.255.0.1");
    // Known by its own database, the iPod can be linked to the library.
    EXPECT_TRUE(test.Window().Menu().IsLinkShuffleShown());
}

// The iPod's set lives in a file named by the iPod's identifier: the window's end saves it, the next
// start shows it, and a damaged one is kept aside and replaced with a message.
TEST_F(MainWindowScenarioTest, TheChosenIPodsSyncSetIsSavedShownAgainAndReplacedWhenDamaged) {
    Pod("pod", {u"My iPod", {u"Road"}, 3, "", false});
    const auto watcher = AnswerBoxes();
    // Each run starts a window, runs `check`, then posts the close message and spins until the
    // window has ended. Ending the window is what saves the set, so the file exists once the first
    // run is over.
    const auto runWindow = [&](const std::function<void(WindowUnderTest&)>& check) {
        WindowUnderTest test(home);
        ASSERT_TRUE(test.StartAndWaitIdle());
        check(test);
        PrivateMessage::Post(&test.Window(), mainmsg::kWmClose);
        ASSERT_TRUE(SpinUntil([&] { return test.Window().IsEnded(); }));
    };
    runWindow([](WindowUnderTest&) {});
    std::vector<std::string> sets;
    // Collects the .sync files other than the one named 00000000. The assertion below requires
    // exactly one of them, the file for the chosen device.
    for (const auto& entry : std::filesystem::directory_iterator(home.SyncSetsFolder())) {
        if (entry.path().extension() == ".sync" && entry.path().stem() != "00000000")
            sets.push_back(entry.path().string());
    }
    ASSERT_EQ(sets.size(), 1u);
    {
        SyncSet saved;
        // Load and Save return 0 on success.
        ASSERT_EQ(saved.Load(AString::FromUtf8(sets[0])), 0);
        ASSERT_EQ(saved.GetSyncCount(), 1);
        // The saved set's second directory is the device's database, which shows the set was made
        // for the device.
        EXPECT_EQ(saved.GetSync(0)->GetDirectory2().GetType(), ADir::kTypePodDB);
        // Direction 1-to-2 with delete mode 1 is what the second run shows as "Make iPod equal to
        // iTunes", replacing the default merge.
        saved.GetSync(0)->SetDirection(kDirection1To2);
        saved.GetSync(0)->SetDeleteMode(1);
        ASSERT_EQ(saved.Save(AString::FromUtf8(sets[0])), 0);
    }
    runWindow([](WindowUnderTest& test) {
        EXPECT_EQ(test.Controls().syncPicture.toolTip(), "Make iPod equal to iTunes");
        EXPECT_EQ(test.Window().Chooser().Selection(), 0);
    });
    // Two runs, one of them reading an edited set, raise no message box.
    EXPECT_TRUE(boxes.isEmpty());

    // Replaces the set file with seven bytes that are not a set. The third run must keep those
    // bytes aside and fall back to the default merge mode.
    std::ofstream(sets[0], std::ios::trunc) << "damaged";
    runWindow([](WindowUnderTest& test) {
        EXPECT_EQ(test.Controls().syncPicture.toolTip(), "Merge iTunes and iPod");
    });
    // A damaged set raises exactly one box, which names the device. The unreadable bytes are moved
    // to a ".bad" file next to the set, unchanged.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Error occured while reading Sync set for iPod \"My iPod\"")) << boxes[0].toStdString();
    EXPECT_EQ(ReadBytes(sets[0] + ".bad"), std::vector<uint8_t>({'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
}

// Start Now runs the chosen device's set on a worker with the mode the picture shows: its action list
// is shown, and a refused list changes nothing and leaves the window idle again.
TEST_F(MainWindowScenarioTest, StartNowShowsTheActionsAndARefusedListChangesNothing) {
    // The device's database is written here and read back below, so the test can prove that a
    // refused list leaves it unchanged.
    const std::string pod = Pod("pod", {u"My iPod", {}, 3, "", true});
    // An iPod that belongs to no library and does not update itself.
    WriteBytes(pod + "/iPod_Control/iTunes/iTunesPrefs", std::vector<uint8_t>(64, 0));
    // The device gets an empty Music folder.
    std::filesystem::create_directories(pod + "/iPod_Control/Music");
    const std::vector<uint8_t> database = ReadBytes(pod + "/iPod_Control/iTunes/iTunesDB");
    QStringList lists;
    // Message boxes are answered with OK and every action list is refused, with the list titles
    // kept in `lists`.
    const auto watcher = AnswerBoxesAndRefuseLists(lists);
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // After this command, the test waits until the sync picture's tooltip shows the mode that
    // Start Now should run with.
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(32794, 0));
    ASSERT_TRUE(SpinUntil([&] { return test.Controls().syncPicture.toolTip() == "Make iPod equal to iTunes"; }));

    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdStartNow, 0));
    // Waits for whichever appears first, the action list or a message box; on failure the log
    // pane's text is printed to explain why.
    ASSERT_TRUE(SpinUntil([&] { return !lists.isEmpty() || !boxes.isEmpty(); }))
        << test.Controls().log.toPlainText().toStdString();
    ASSERT_TRUE(test.WaitIdle());
    // Checked only after idle, so any box shown late during the cancelled run is counted too.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    ASSERT_EQ(lists.size(), 1);
    // The list's title starts with the count of actions to perform.
    EXPECT_TRUE(lists[0].startsWith("Sync Actions to Perform - 3 / 3")) << lists[0].toStdString();
    // A refused list ends the run with "User cancelled." in the log.
    EXPECT_TRUE(SpinUntil([&] { return test.Controls().log.toPlainText().contains("User cancelled."); }));
    EXPECT_EQ(test.Controls().startCaption.GetText(), "Start Now");
    EXPECT_TRUE(test.Controls().chooser.isEnabled());
    // The database bytes are identical to the ones read before the run, so the refused run wrote
    // nothing to the device.
    EXPECT_EQ(ReadBytes(pod + "/iPod_Control/iTunes/iTunesDB"), database);
}

// With no device mounted, Start Now shows a single box and the window stays idle; no worker run
// starts.
TEST_F(MainWindowScenarioTest, StartNowWithoutADeviceIsRefused) {
    const auto watcher = AnswerBoxes();
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdStartNow, 0));
    ASSERT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList({"No iPod selected!"}));
    EXPECT_TRUE(test.IsIdle());
}

// "New playlist..." in the library's combo asks for a name, makes the playlist in the library and
// chooses it for the set; the name the program keeps for itself is refused in any letter case.
TEST_F(MainWindowScenarioTest, ANewLibraryPlayListIsMadeAndChosen) {
    Pod("pod", {u"My iPod", {}, 1, "", true});
    // Names are typed in this order: the first is accepted, and the second is the internal name in
    // lower case, to show the refusal ignores letter case.
    QStringList names = {"Road Trip", "last sync"};
    const auto watcher = AnswerBoxesAnd([&](QWidget* modal) {
        // The dialog is answered only while names remain; takeFirst removes each name as it is
        // used.
        if (auto* ask = dynamic_cast<AddPlayListDlg*>(modal); ask && !names.isEmpty()) {
            ask->Edit().setText(names.takeFirst());
            // OK is found by its object name built from nativeui::kIdOk and clicked, so the
            // dialog's own accept path runs.
            ask->findChild<QPushButton*>(QStringLiteral("ctl_%1").arg(nativeui::kIdOk))->click();
        }
    });
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    SeparatorComboBox& left = test.Controls().leftPlayLists;
    // setCurrentIndex alone does not emit QComboBox::activated, so the signal is emitted by hand
    // to act as the user's choice of the last entry, "New playlist...".
    const auto chooseNew = [&] {
        left.setCurrentIndex(left.count() - 1);
        emit left.activated(left.count() - 1);
    };
    chooseNew();
    // The new playlist becomes the selected entry, and "New playlist..." stays last.
    ASSERT_TRUE(SpinUntil([&] { return left.currentText() == "Road Trip"; }));
    EXPECT_EQ(left.itemText(left.count() - 1), "New playlist...");
    // A separate library object loads the playlists, which confirms the playlist was really
    // created in the library and not only added to the combo.
    ITunes library;
    ASSERT_EQ(library.LoadPlayLists(false), 0);
    ASSERT_EQ(library.GetPlayListCount(), 1);

    chooseNew();
    // The refused name shows one box, and the combo goes back to "Road Trip", the playlist chosen
    // before.
    ASSERT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList({"Cannot add Playlist by that name because\r\nit is used internally by Orvantis."}));
    EXPECT_EQ(left.currentText(), "Road Trip") << "the combo is back on the playlist chosen before";
    EXPECT_TRUE(SpinUntil([&] { return test.IsIdle(); }));
}

// An arriving iPod whose saved set runs by itself is chosen and counted down to its sync.
TEST_F(MainWindowScenarioTest, AnArrivingIPodWhoseSetRunsByItselfIsCountedDownToItsSync) {
    const std::string pod = Pod("pod", {u"My iPod", {}, 1, "", true});
    const auto watcher = AnswerBoxes();
    {
        WindowUnderTest test(home);
        ASSERT_TRUE(test.StartAndWaitIdle());
        test.Window().close();
        ASSERT_TRUE(test.Window().IsEnded());
    }
    std::string setFile;
    for (const auto& entry : std::filesystem::directory_iterator(home.SyncSetsFolder())) {
        if (entry.path().extension() == ".sync" && entry.path().stem() != "00000000")
            setFile = entry.path().string();
    }
    ASSERT_FALSE(setFile.empty());
    {
        SyncSet saved;
        ASSERT_EQ(saved.Load(AString::FromUtf8(setFile)), 0);
        // Marks the set's first sync to run by itself. The second run reads this when the device
        // arrives.
        saved.GetSync(0)->SetAutoRunSync(1);
        ASSERT_EQ(saved.Save(AString::FromUtf8(setFile)), 0);
    }
    // The device is unmounted before the second start so that it arrives while the window is
    // already running.
    home.UnmountVolume(pod);
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // With no device present, only the remote entry is listed.
    EXPECT_EQ(test.ChooserTexts(), QStringList({"Connect to Remote"}));
    home.MountVolume(pod);
    // The count-down shows as a wait dialog with this message, and AnswerBoxes cancels it as soon
    // as it is seen. The limit is 20 seconds because noticing the arrival and loading the set take
    // longer than the default wait.
    ASSERT_TRUE(SpinUntil([&] { return waits.contains("Preparing to Auto Run..."); }, std::chrono::milliseconds(20000)))
        << waits.join("|").toStdString();
    EXPECT_EQ(test.Window().Chooser().Selection(), 0);
    EXPECT_TRUE(SpinUntil([&] { return test.IsIdle(); }));
    // The count-down was cancelled, so no sync started and the caption still reads "Start Now".
    EXPECT_EQ(test.Controls().startCaption.GetText(), "Start Now") << "the cancelled count-down runs nothing";
}

// "Sync Options..." edits the loaded set's first sync: what the sheet's OK takes is saved with the set.
TEST_F(MainWindowScenarioTest, TheSettingsSheetEditsTheLoadedSet) {
    Pod("pod", {u"My iPod", {}, 1, "", true});
    bool shown = false;
    // The sheet is handled once. The `shown` flag ignores later visits of the watcher to the same
    // sheet.
    const auto watcher = AnswerBoxesAnd([&](QWidget* modal) {
        auto* sheet = dynamic_cast<APropertySheet*>(modal);
        if (!sheet || shown)
            return;
        shown = true;
        // The page switch, the click and OnOK are deferred by a zero-length timer so they run
        // inside the sheet's own event loop, after the sheet is fully shown.
        QTimer::singleShot(0, sheet, [sheet] {
            UserShows(*sheet, 1);
            // The check below the test's closing shows that clicking this control on page 1, then
            // OK, sets the first sync to run by itself.
            sheet->findChild<QAbstractButton*>(QStringLiteral("ctl_3006"))->click();
            ASSERT_TRUE(sheet->OnOK());
        });
    });
    {
        WindowUnderTest test(home);
        ASSERT_TRUE(test.StartAndWaitIdle());
        PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdSyncOptions, 0));
        // Waits for both the sheet to have been handled and the window to be idle, so the edit is
        // in place before closing.
        ASSERT_TRUE(SpinUntil([&] { return shown && test.IsIdle(); }));
        // Closing saves the set with the sheet's change.
        test.Window().close();
        ASSERT_TRUE(test.Window().IsEnded());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    // Each device set found must hold the auto-run flag, and exactly one such set must exist.
    int sets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.SyncSetsFolder())) {
        if (entry.path().extension() != ".sync" || entry.path().stem() == "00000000")
            continue;
        SyncSet saved;
        ASSERT_EQ(saved.Load(AString::FromUtf8(entry.path().string())), 0);
        EXPECT_EQ(saved.GetSync(0)->GetAutoRunSync(), 1u);
        ++sets;
    }
    EXPECT_EQ(sets, 1);
}

// The help page and the library's HTML list open through the shell; the list is written on a worker
// like a tool, and the window is idle again afterwards.
TEST_F(MainWindowScenarioTest, TheHelpPageAndTheLibrarysHtmlListOpenThroughTheShell) {
    // The shell records the pages and paths it is asked to open instead of opening them, so the
    // test can read what the window asked for.
    RecordingShell shell;
    WindowUnderTest test(home, {}, {.shell = &shell});
    ASSERT_TRUE(test.StartAndWaitIdle());
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdHelp, 0));
    ASSERT_TRUE(SpinUntil([&] { return !shell.pages.isEmpty() || !shell.paths.isEmpty(); }));
    // The help may be opened as a page or as a path, so both lists are searched and the first
    // entry is checked.
    const QStringList opened = shell.pages + shell.paths;
    EXPECT_TRUE(opened.first().endsWith("html/orvantis_help.htm")) << opened.first().toStdString();

    // Cleared so the second command's result is not mixed with the help page.
    shell.pages.clear();
    shell.paths.clear();
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdLibraryHtmlList, 0));
    ASSERT_TRUE(SpinUntil([&] { return !shell.pages.isEmpty() || !shell.paths.isEmpty(); }));
    // The list is written on a worker, so the test waits for idle before checking that the caption
    // has gone back to "Start Now".
    ASSERT_TRUE(test.WaitIdle());
    const QString page = (shell.pages + shell.paths).first();
    EXPECT_TRUE(page.endsWith("iTunes_List.html")) << page.toStdString();
    EXPECT_EQ(test.Controls().startCaption.GetText(), "Start Now");
}

// Song files dropped on the library's picture are offered in the add list; refused, nothing is added
// and the window is idle again. Dropped on the device's picture with no device chosen, they are refused.
TEST_F(MainWindowScenarioTest, DroppedSongFilesAreOfferedToTheLibraryAndNeedADeviceForTheIPod) {
    const std::string song = home.Folder().File("drop/song.mp3");
    std::filesystem::create_directories(home.Folder().File("drop"));
    // A real MP3 fixture with only an ID3v1 tag is copied into the home, so the library has a
    // readable song to offer.
    std::filesystem::copy_file(std::string(ORVANTIS_FIXTURES) + "/tags/id3v1_only.mp3", song);
    QStringList lists;
    const auto watcher = AnswerBoxesAndRefuseLists(lists);
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // Posts the same message a drop would send. The target control's address is passed as an
    // integer of its SkinnedControl base, and the file list is passed as the payload.
    const auto drop = [&](ABitmap& picture) {
        PrivateMessage::Post(&test.Window(), controlmsg::kWmAddDroppedFiles, 0,
                             reinterpret_cast<intptr_t>(static_cast<SkinnedControl*>(&picture)),
                             PrivateMessage::MakePayload(std::vector<AString>{AString::FromUtf8(song)}));
    };
    // The device's picture comes first: with no device there, the drop is refused with one box.
    drop(test.Controls().devicePicture);
    ASSERT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList({"No iPod Connected!"}));

    drop(test.Controls().libraryPicture);
    // The library's picture offers the song in an action list, which the watcher refuses; the log
    // is printed if no list appears.
    ASSERT_TRUE(SpinUntil([&] { return !lists.isEmpty(); })) << test.Controls().log.toPlainText().toStdString();
    ASSERT_TRUE(test.WaitIdle());
    EXPECT_EQ(test.Controls().startCaption.GetText(), "Start Now");
    ITunes library;
    // A fresh connection shows the library still has no songs after the refusal.
    ASSERT_EQ(library.Connect(), 0);
    EXPECT_EQ(library.GetSongCount(), 0);
}

// A library tool runs on the worker like a sync; a tool of the iPod needs a chosen device.
TEST_F(MainWindowScenarioTest, ALibraryToolRunsOnTheWorkerAndAnIPodToolNeedsADevice) {
    const auto watcher = AnswerBoxes();
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // With no device, this first command is answered with the same box as a dropped file on the
    // device's picture.
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(32838, 0));
    ASSERT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList({"No iPod Connected!"}));

    // Cleared so the next check sees only what the library tool reports.
    boxes.clear();
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(32837, 0));
    // The tool's run is recognised by this log line, written while the library's master list loads
    // on the worker.
    ASSERT_TRUE(SpinUntil([&] { return test.Controls().log.toPlainText().contains("Loading iTunes Master List"); }));
    ASSERT_TRUE(test.WaitIdle());
    // An empty library has no duplicates: the tool itself ran and said so.
    EXPECT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); })) << test.Controls().log.toPlainText().toStdString();
    EXPECT_EQ(boxes, QStringList({"No Duplicates Detected!"}));
    EXPECT_EQ(test.Controls().startCaption.GetText(), "Start Now");
}

// Two devices whose names differ only in letter case count as a clash. The program ends after one
// box, which names the first device, without reaching idle; that is why OnInitDialog is called
// directly and the test spins for the end instead.
TEST_F(MainWindowScenarioTest, TwoIPodsNamedAlikeStopTheProgram) {
    Pod("a", {u"Music", {}, 1, "", false});
    Pod("b", {u"music", {}, 1, "", false});
    const auto watcher = AnswerBoxes();
    WindowUnderTest test(home);
    test.Window().OnInitDialog();
    ASSERT_TRUE(SpinUntil([&] { return test.Window().IsEnded(); }, std::chrono::milliseconds(20000)));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("More than 1 iPod with the name \"Music\" was found."));
}

TEST_F(MainWindowScenarioTest, AnIPodArrivingAndLeavingReloadsTheDevices) {
    const auto watcher = AnswerBoxes();
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    EXPECT_EQ(test.ChooserTexts(), QStringList({"Connect to Remote"}));
    // With no device, nothing is selected (-1), even though the remote entry is listed.
    EXPECT_EQ(test.Window().Chooser().Selection(), -1);

    // Mounting while the window runs is the arrival; the test waits until the device is listed and
    // the window is idle again.
    const std::string pod = Pod("arrived", {u"Traveller", {}, 2, "", true});
    ASSERT_TRUE(SpinUntil([&] { return test.ChooserTexts().contains("Traveller") && test.IsIdle(); },
                          std::chrono::milliseconds(20000)));
    // The music application's stand-in shows the iPod at once: nothing waits for its confirmation.
    EXPECT_TRUE(waits.isEmpty()) << waits.join("|").toStdString();
    // The arriving iPod was prepared for syncing.
    EXPECT_EQ(ReadBytes(pod + "/iPod_Control/iTunes/iTunesPrefs")[31], 1);

    home.UnmountVolume(pod);
    // Removal first shows this busy status.
    ASSERT_TRUE(SpinUntil([&] { return test.Window().BusyStatusText() == "Please wait..."; }));
    // The timer starts once the busy status shows. The reload that follows takes at least 900 ms
    // before the device disappears from the chooser.
    QElapsedTimer sinceRemoval;
    sinceRemoval.start();
    ASSERT_TRUE(SpinUntil([&] { return !test.ChooserTexts().contains("Traveller") && test.IsIdle(); },
                          std::chrono::milliseconds(20000)));
    EXPECT_GE(sinceRemoval.elapsed(), 900);
    EXPECT_EQ(test.ChooserTexts(), QStringList({"Connect to Remote"}));
}

TEST_F(MainWindowScenarioTest, AHostTheServerProgramFoundIsChosenWhenNoDeviceIs) {
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // A host is announced to the window as if the server program had found it.
    test.AnnounceHost({"studio", "127.0.0.2", 0}, 77);
    // Since no device is present, the window selects the announced host and becomes busy with it;
    // the test waits for both.
    ASSERT_TRUE(SpinUntil([&] { return test.Window().IsRemoteInUse() && test.IsIdle(); },
                          std::chrono::milliseconds(20000)));
    EXPECT_EQ(test.ChooserTexts(),
              QStringList({"iTunes on studio", "AComboBox_SEPARATOR", "Connect to Remote"}));
    EXPECT_EQ(test.Window().Chooser().Selection(), 0);
    // A remote host gives the merge mode with "Remote" in place of the device, and a right combo
    // holding only the main library and the new-playlist entry.
    EXPECT_EQ(test.Controls().syncPicture.toolTip(), "Merge iTunes and Remote");
    EXPECT_EQ(test.ComboTexts(test.Controls().rightPlayLists), QStringList({"Main Library", "New playlist..."}));
    // No host list file named after the announcement's second argument is left in the sync-set
    // folder.
    EXPECT_FALSE(std::filesystem::exists(home.SyncSetsFolder() + "/77.hosts"));

    // The host is remembered for the next run.
    test.Window().close();
    ASSERT_TRUE(test.Window().IsEnded());
    // Closing writes the host's name as the last device, flags that the last sync was remote, and
    // writes the host to FoundHost.hosts.
    EXPECT_EQ(Key()->ReadString("LAST_IPOD"), "studio");
    EXPECT_EQ(Key()->ReadDword("Last_Sync_IS_Remote"), 1u);
    EXPECT_EQ(HostListFile::Read(AString(home.SyncSetsFolder() + "/FoundHost.hosts")).size(), 1u);
}

TEST_F(MainWindowScenarioTest, TheServerProgramIsAskedForItsHostsAtStart) {
    // The helper listens at the peer address built from the home's runtime folder and has one
    // host, "den", ready to report.
    FakeHelperProgram helper(nativeipc::PeerAddress(QString::fromStdString(home.RuntimeFolder())),
                             {{"den", "127.0.0.3", 0}});
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // During start the window sends the helper the host-list-ready message.
    EXPECT_TRUE(helper.Received(nativeipc::peermessage::kHostListReady));
    // The list it wrote was read and removed.
    EXPECT_TRUE(std::filesystem::is_empty(home.SyncSetsFolder()));
}

// Opening the log pane animates the window's height instead of setting it in one jump, and the
// shown state is saved on close.
TEST_F(MainWindowScenarioTest, TheLogPaneGrowsInStepsAndIsRemembered) {
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    const int hidden = test.Window().height();
    std::vector<int> heights;
    QTimer sampler;
    // A 1 ms timer samples the height while the animation runs.
    QObject::connect(&sampler, &QTimer::timeout, [&] { heights.push_back(test.Window().height()); });
    sampler.start(1);
    QTest::mouseClick(&test.Controls().logButton, Qt::LeftButton);
    ASSERT_TRUE(SpinUntil([&] { return test.Window().height() == MainWindowControls::kFullHeight; }));
    sampler.stop();
    // Every sample is the hidden height plus a multiple of 15, or the full height. For example,
    // with a hidden height h the samples are h, h+15, h+30 and so on, until kFullHeight, which
    // need not lie on that grid.
    for (int height : heights)
        EXPECT_EQ((height - hidden) % 15 == 0 || height == MainWindowControls::kFullHeight, true) << height;
    EXPECT_TRUE(test.Window().IsLogShown());
    test.Window().close();
    // Closing saves the shown log as LOG_WINDOW = 1.
    EXPECT_EQ(Key()->ReadDword("LOG_WINDOW"), 1u);
}

// Neither Escape nor Enter takes the window away (on a desktop without a tray nothing would bring it
// back); Enter on a button that has the focus clicks it.
TEST_F(MainWindowScenarioTest, EscapeAndEnterLeaveTheWindowAndCaptionButtonsAct) {
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    CHalvendorDlg& window = test.Window();
    // Starts at the bottom centre and moves up until no child is under the point, so the click
    // lands on the window itself. The assertion catches the case where the scan reached the top
    // edge.
    QPoint empty(window.width() / 2, window.height() - 3);
    while (empty.y() > 0 && window.childAt(empty))
        empty.ry() -= 1;
    ASSERT_FALSE(window.childAt(empty));
    // Clicking an empty spot moves the focus away from any button, so Escape and Enter reach the
    // window and do not press a control.
    QTest::mouseClick(&window, Qt::LeftButton, {}, empty);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        // Each key goes both to whatever has the focus and to the window, which covers both paths
        // a key press could take.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key);
        QTest::keyClick(&window, key);
        // Drain lets any posted close or minimize run before the window's state is checked.
        Drain();
        EXPECT_TRUE(window.isVisible()) << key;
        EXPECT_FALSE(window.isMinimized()) << key;
        EXPECT_FALSE(window.IsEnded()) << key;
    }
    test.Controls().logButton.setFocus();
    // With the focus on the log button, Return clicks it, which opens the log pane.
    QTest::keyClick(&test.Controls().logButton, Qt::Key_Return);
    EXPECT_TRUE(SpinUntil([&] { return window.IsLogShown(); }));

    // Presses and holds a caption button, checks its state has the pressed bit while it is held,
    // then releases it. The release is what acts.
    const auto press = [&](int button) {
        const QPoint at = window.CaptionButtonRect(button).center();
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        EXPECT_EQ(window.CaptionButtonState(button) & MainWindowFrame::kPressedBit, MainWindowFrame::kPressedBit);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
        Drain();
    };
    // The close button is 16 by 16, placed 3 pixels from the top and 18 from the right edge; for a
    // window 400 wide it spans x = 382 to 397.
    EXPECT_EQ(window.CaptionButtonRect(MainWindowFrame::kCloseButton),
              QRect(window.width() - 18, 3, 16, 16));
    // The idle button neither ends nor minimizes the window.
    press(MainWindowFrame::kIdleButton);
    EXPECT_FALSE(window.IsEnded());
    EXPECT_FALSE(window.isMinimized());
    // Releasing over the close button ends the window.
    press(MainWindowFrame::kCloseButton);
    EXPECT_TRUE(window.IsEnded());
}

TEST_F(MainWindowScenarioTest, TheAboutBoxShowsItsPage) {
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    QString page;
    // Any modal that holds a text browser is taken for the about box: its text is kept, the
    // control "ctl_1" is clicked, and the watcher returns true for it.
    ModalWatcher watcher([&](QWidget* modal) {
        if (auto* browser = modal->findChild<QTextBrowser*>()) {
            page = browser->toPlainText();
            modal->findChild<QPushButton*>(QStringLiteral("ctl_1"))->click();
            return true;
        }
        return false;
    });
    // The system command with low bits set opens it too.
    PrivateMessage::Post(&test.Window(), mainmsg::kWmSysCommand, mainmsg::kScAbout | 0x3);
    ASSERT_TRUE(SpinUntil([&] { return !page.isEmpty(); }));
    // Only checks that the page mentions the program's name, not the full text.
    EXPECT_TRUE(page.contains("Orvantis"));
}

TEST_F(MainWindowScenarioTest, ALibraryThatDoesNotAnswerIsAskedAboutAndTheProgramCloses) {
    // The running music application is set to busy, so every request to it fails as if it did not
    // answer.
    itunesapp::ITunesInstance::Running().SetBusy(true);
    int asked = 0;
    ModalWatcher watcher([&](QWidget* modal) {
        if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
            boxes.append(box->text());
            // The first box is answered with Retry and the second with Cancel: ++asked gives 1 < 2
            // for Retry, then 2 for Cancel. Exactly two boxes are expected, and Cancel ends the
            // program.
            box->done(++asked < 2 ? QMessageBox::Retry : QMessageBox::Cancel);
        }
        return false;
    });
    WindowUnderTest test(home);
    test.Window().OnInitDialog();
    ASSERT_TRUE(SpinUntil([&] { return test.Window().IsEnded(); }, std::chrono::milliseconds(20000)));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem communicating with iTunes."));
    // The instance is reached through a static call, so its busy state is reset for the tests that
    // run afterwards.
    itunesapp::ITunesInstance::Running().SetBusy(false);
}

TEST_F(MainWindowScenarioTest, ALibraryFileThatCannotBeReadIsNamedInTheQuestion) {
    const std::string file = home.Folder().File("XDG_MUSIC_DIR/iTunes/iTunes Music Library.xml");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Writes a library file that stops in the middle of its dictionary, so it cannot be parsed.
    std::ofstream(file) << "<plist><dict><key>Tracks</key>";
    ModalWatcher watcher([&](QWidget* modal) {
        if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
            boxes.append(box->text());
            // Cancel ends the program after a single box, which starts with the file's path
            // followed by ": " and the reader's error.
            box->done(QMessageBox::Cancel);
        }
        return false;
    });
    WindowUnderTest test(home);
    test.Window().OnInitDialog();
    ASSERT_TRUE(SpinUntil([&] { return test.Window().IsEnded(); }, std::chrono::milliseconds(20000)));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The iTunes library file cannot be read:\n" + QString::fromStdString(file) + ": "))
        << boxes[0].toStdString();
}

// Clicks the button with that text in each message box the watcher meets, one answer a box, keeping
// the boxes' texts.
class MissingLibraryTest : public MainWindowScenarioTest {
protected:
    // The lambda is mutable because it consumes its own copy of `buttons`, one answer per box.
    // Once the answers run out, later boxes are neither recorded nor answered. If no button's text
    // matches, nothing is clicked.
    std::unique_ptr<ModalWatcher> ClickInTurn(QStringList buttons) {
        return std::make_unique<ModalWatcher>([this, buttons](QWidget* modal) mutable {
            auto* box = dynamic_cast<QMessageBox*>(modal);
            if (!box || buttons.isEmpty())
                return false;
            boxes.append(box->text());
            const QString wanted = buttons.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == wanted)
                    button->click();
            }
            return false;
        });
    }
    // The record of libraries used before, kept in the home's data folder.
    std::string UsedLibraries() const { return home.DataFolder() + "/Used Libraries"; }
    // Where the library is expected under the home's music folder.
    std::string DefaultLibrary() const { return home.Folder().File("XDG_MUSIC_DIR/iTunes/iTunes Music Library.xml"); }
    // A library with the playlist "Party", recorded as used.
    void MakeUsedLibrary(const std::string& file) const {
        // A second instance with its own library file creates the playlist "Party" and records the
        // file in UsedLibraries. The empty quietTime is handed to it as given.
        itunesapp::ITunesInstance::Setup setup;
        setup.libraryFile = file;
        setup.usedLibraryRecord = UsedLibraries();
        setup.quietTime = {};
        itunesapp::ITunesInstance other(setup);
        std::shared_ptr<itunesapp::Application> application;
        // Create and CreatePlaylist must both return Status::Ok, otherwise the helper fails the
        // test.
        ASSERT_EQ(itunesapp::Application::Create(other, application), itunesapp::Status::Ok);
        std::shared_ptr<itunesapp::Playlist> playlist;
        ASSERT_EQ(application->CreatePlaylist(u"Party", playlist), itunesapp::Status::Ok);
    }
};

// A user who removed the library on purpose reaches a working window with a new one in two clicks,
// and the next start is not stopped by the old record. Cancel on the second question asks again.
TEST_F(MissingLibraryTest, ALibraryGoneForGoodIsReplacedByANewOneOnceConfirmed) {
    // The library is created and recorded as used, then its file is deleted, so the record names a
    // library that is gone.
    MakeUsedLibrary(DefaultLibrary());
    std::filesystem::remove(DefaultLibrary());
    // Answers in turn: new library, Cancel on the confirmation (which asks again), new library,
    // then confirm. That makes four boxes in all.
    const auto watcher = ClickInTurn({MissingLibraryBox::kNewLibraryButton, "Cancel",
                                      MissingLibraryBox::kNewLibraryButton, MissingLibraryBox::kConfirmNewButton});
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    EXPECT_FALSE(test.Window().IsEnded());
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_TRUE(boxes[0].startsWith("The iTunes library file cannot be read:\n" + QString::fromStdString(DefaultLibrary())))
        << boxes[0].toStdString();
    // The second box is the confirmation, which warns that the device will be emptied.
    EXPECT_TRUE(boxes[1].contains("will empty the iPod")) << boxes[1].toStdString();
    // "Party" is absent, so the window is running on a new, empty library.
    EXPECT_FALSE(test.Controls().leftPlayLists.findText("Party") >= 0);
    // No library problem remains, and the record of used libraries has been removed, so the next
    // start is not stopped by it.
    EXPECT_TRUE(ITunes::LibraryProblem().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(UsedLibraries()));
}

// The music folder moved: the library used before is named and opened when the user says so, by this
// start and the next.
TEST_F(MissingLibraryTest, ALibraryUsedElsewhereIsOfferedWhenTheMusicFolderMoved) {
    // The library lies in "Music/iTunes", not in the music folder the window expects, which is how
    // the moved music folder is set up.
    const std::string old = home.Folder().File("Music/iTunes/iTunes Music Library.xml");
    MakeUsedLibrary(old);
    {
        // One answer: open the recorded library.
        const auto watcher = ClickInTurn({MissingLibraryBox::kUseRecordedButton});
        WindowUnderTest test(home);
        ASSERT_TRUE(test.StartAndWaitIdle());
        ASSERT_EQ(boxes.size(), 1);
        // The single box names the old file, and its playlist "Party" appears in the left combo.
        EXPECT_TRUE(boxes[0].contains(QString::fromStdString("the library used before is \"" + old + "\"")))
            << boxes[0].toStdString();
        EXPECT_GE(test.Controls().leftPlayLists.findText("Party"), 0);
    }
    // Choosing the recorded library does not create a library at the default place.
    EXPECT_FALSE(std::filesystem::exists(DefaultLibrary()));
    // The running instance is quit so that the next start opens the library again rather than
    // reusing the open one.
    itunesapp::ITunesInstance::Running().Quit();
    boxes.clear();
    // Any box during the second start would fail the check below: the choice was remembered.
    const auto watcher = AnswerBoxes();
    WindowUnderTest again(home);
    ASSERT_TRUE(again.StartAndWaitIdle());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_GE(again.Controls().leftPlayLists.findText("Party"), 0);
}

// The program itself started a second time: it shows the running window, hands it the router
// configuration it was given, and ends without a window of its own.
TEST_F(MainWindowScenarioTest, ASecondStartShowsTheRunningWindowAndEnds) {
    WindowUnderTest test(home);
    SingleInstance instance(test.Peers());
    // This test claims the single-instance slot itself and sends peer messages to the window
    // through CHalvendorApp::HandlePeerMessage, so the second process meets a running first
    // instance.
    ASSERT_EQ(instance.Claim(), SingleInstance::Start::First);
    instance.Endpoint().SetHandler([&](const nativeipc::PeerMessage& message) {
        return CHalvendorApp::HandlePeerMessage(test.Window(), message);
    });
    ASSERT_TRUE(test.StartAndWaitIdle());
    // Hidden first, so the test can check that the second start brings the window back.
    test.Window().hide();
    const auto watcher = AnswerBoxes();

    const QString config = QString::fromStdString(home.Folder().File("My Configs/Home.TXFIG"));
    QProcess second;
    // The real program is started with a configuration file path as its argument, and the test
    // waits up to 20 seconds for it to exit.
    second.start(QStringLiteral(ORVANTIS_PROGRAM), {config});
    ASSERT_TRUE(SpinUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(test.Window().isVisible());
    const nativeini::PrivateProfile startup(home.DataFolder() + "/startuptxfig");
    // The second start hands over the configuration by writing its path to the start-up file in
    // the data folder.
    EXPECT_EQ(startup.ReadString("Startup", "file", ""), config.toStdString());
    // The running program loads that configuration: it names no computer it can reach.
    ASSERT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); }));
    // The file does not exist, so loading it reaches no host and shows this box.
    EXPECT_TRUE(boxes[0].startsWith("Could not connect with remote host"));
}

} // namespace

namespace {

// Writes a router configuration and points the start-up file at it, so posting kWmStartupConfig
// makes the window load it.
class RouterConfigTest : public MainWindowScenarioTest {
protected:
    // A router configuration naming a computer, and the start-up file pointing at it.
    void WriteConfig(const std::string& address, const std::string& port) {
        const std::string config = home.Folder().File("home.txfig");
        nativeini::PrivateProfile file(config);
        // The computer name is 200 characters long, longer than FoundHost::kMaxNameLength, to show
        // that it is cut to that length.
        file.WriteString("Stat", "CompName", std::string(200, 'c'));
        file.WriteString("Stat", "ExtIP", address);
        file.WriteString("Stat", "ExtPort", port);
        std::filesystem::create_directories(home.DataFolder());
        // The data folder may not exist yet in a new home, so it is created before the start-up
        // file is written.
        nativeini::PrivateProfile(home.DataFolder() + "/startuptxfig").WriteString("Startup", "file", config);
    }
};

TEST_F(RouterConfigTest, APortOutsideItsRangeIsAConnectionFailure) {
    const auto watcher = AnswerBoxes();
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // Ports 0 and 70000 both lie outside 1 to 65535. Each gives the same connection-failure box as
    // an unreachable host, and no host is added.
    for (const char* port : {"0", "70000"}) {
        boxes.clear();
        WriteConfig("127.0.0.2", port);
        PrivateMessage::Post(&test.Window(), mainmsg::kWmStartupConfig);
        ASSERT_TRUE(SpinUntil([&] { return !boxes.isEmpty(); })) << port;
        EXPECT_TRUE(boxes[0].startsWith("Could not connect with remote host")) << port;
    }
    // Neither port produced a found host.
    EXPECT_EQ(test.Sockets().FoundHosts().Count(), 0);
}

TEST_F(RouterConfigTest, AComputerThatAnswersJoinsTheChooser) {
    QTcpServer server;
    // Listening on port 0 lets the system pick a free port, which is then written into the
    // configuration.
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    WriteConfig("127.0.0.2", std::to_string(server.serverPort()));
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // Loading the configuration connects to the listening server, and the window selects the
    // computer as the remote in use.
    PrivateMessage::Post(&test.Window(), mainmsg::kWmStartupConfig);
    ASSERT_TRUE(SpinUntil([&] { return test.Window().IsRemoteInUse() && test.IsIdle(); },
                          std::chrono::milliseconds(20000)));
    ASSERT_EQ(test.Sockets().FoundHosts().Count(), 1);
    // The computer's name is cut to what a found host's name holds.
    EXPECT_EQ(test.Sockets().FoundHosts().GetName(0), std::string(FoundHost::kMaxNameLength, 'c'));
    // The joined computer is selected first in the chooser.
    EXPECT_EQ(test.Window().Chooser().Selection(), 0);
}

} // namespace

// "Sync iTunes and iPod" remembers what the last run left on both sides on every road by which the
// window comes back to the iPod's sync set: the program quit and started again over the same data
// folder, a run with nothing to do before that, a program killed after its run, the iPod unplugged
// and plugged in again, another device chosen and this one again. The library file is written and changed by Python's property-list
// code while the program is closed, the iPod is prepared and read back by libgpod, and everything the
// user does goes through the main window, offscreen. A song the user removed from the library is then
// offered for deletion from the iPod, never copied back. A side that came back between two starts as
// another (the iPod restored, another library in the library's place) loses nothing of its partner.

#include "GpodView.h"
#include "app/dialogs/ActionListView.h"
#include "app/dialogs/SyncActionListDlg.h"
#include "app/window/MainMessages.h"
#include "harness/AppTestHome.h"
#include "harness/ModalAnswers.h"
#include "harness/QtPrinting.h"
#include "harness/WindowUnderTest.h"
#include "platform/itunes/ITunesInstance.h"
#include "platform/ui/PrivateMessage.h"
#include "platform/ui/WindowMessages.h"
#include "serverprogram/LibraryHome.h"
#include "widgets/ControlMessages.h"
#include "widgets/WidgetTestSupport.h"

#include <QPushButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using nativeui::PrivateMessage;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPodName = "Restart iPod";
constexpr const char* kOtherPodName = "Other iPod";
constexpr const char* kRemovedSong = "A/02 Two.mp3";
constexpr std::chrono::milliseconds kRunLimit{60000};

// What the action list offers for the song removed from the library: its deletion from the iPod.
const QStringList kDeleteFromPod = {" | Delete from iPod | iPod: " + QString(kPodName) +
                                    " Main Library: Rock; Artist; Album; Two; mp3"};

// Each row as "Directory 1 | action | Directory 2".
QStringList Rows(const SyncActionListDlg& list) {
    const QAbstractItemModel& model = *list.View().model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto cell = [&](int column, int role = Qt::DisplayRole) { return model.index(row, column).data(role); };
        rows << cell(SyncActionListDlg::kSide1Column).toString() + " | " +
                    cell(SyncActionListDlg::kActionColumn, Qt::ToolTipRole).toString() + " | " +
                    cell(SyncActionListDlg::kSide2Column).toString();
    }
    return rows;
}

class SyncMemoryAcrossStartsTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_MUSIC_DIR", home.Folder().File("Music").c_str(), 1);
        library.LayOut({
            {"tags/v24_mutagen.mp3", "A/01 One.mp3", "One", "Artist", "Album", "Rock", 1},
            {"tags/v23_eyed3_extended.mp3", kRemovedSong, "Two", "Artist", "Album", "Rock", 2},
            {"tags/id3v1_only.mp3", "A/03 Three.mp3", "Three", "Artist", "Album", "Rock", 3},
            {"tags/vbr_mpeg1.mp3", "A/04 Four.mp3", "Four", "Artist", "Album", "Rock", 4},
        });
        pod = MakePod("POD", kPodName);
    }

    std::string MakePod(const std::string& folder, const char* name) {
        const std::string root = home.Folder().File(folder);
        fs::create_directories(root);
        EXPECT_TRUE(MakePodWithGpod(root, "MA147", name));
        home.MountVolume(root);
        return root;
    }

    enum class Ending { Quit, Killed };

    // One start of the program: the user acts on the idle window, then quits it; or the program ends
    // without its window's end, as when it is killed.
    void StartProgram(const std::function<void(WindowUnderTest&)>& act, Ending ending = Ending::Quit) {
        {
            WindowUnderTest test(home);
            ASSERT_TRUE(test.StartAndWaitIdle());
            act(test);
            if (ending == Ending::Quit) {
                test.Window().close();
                ASSERT_TRUE(SpinUntil([&] { return test.Window().IsEnded(); }));
            }
        }
        itunesapp::ITunesInstance::Running().Quit();
    }

    static void Choose(WindowUnderTest& test, const QString& name) {
        const int entry = test.ChooserTexts().indexOf(name);
        ASSERT_GE(entry, 0) << test.ChooserTexts().join("|").toStdString();
        ASSERT_TRUE(test.Controls().chooser.OnCommand(controlmsg::kComboFirstCommand + entry));
        Drain();
        ASSERT_TRUE(test.WaitIdle());
        ASSERT_EQ(test.Window().Chooser().Selected()->text, name);
    }

    // Start Now: the rows of the action list, answered by its `button`; none when no list showed.
    QStringList StartNow(WindowUnderTest& test, int button) {
        QStringList rows;
        bool listed = false;
        const auto watcher = AnswerBoxesAnd(answers, [&](QWidget* modal) {
            if (auto* list = dynamic_cast<SyncActionListDlg*>(modal); list && !listed) {
                listed = true;
                rows = Rows(*list);
                list->ButtonById(button)->click();
            }
        });
        const qsizetype boxes = answers.boxes.size();
        PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdStartNow, 0));
        EXPECT_TRUE(SpinUntil([&] { return (listed || answers.boxes.size() > boxes) && test.IsIdle(); }, kRunLimit))
            << test.Controls().log.toPlainText().toStdString();
        EXPECT_TRUE(test.WaitIdle());
        return rows;
    }

    static void ChooseSyncBothWays(WindowUnderTest& test) {
        Choose(test, kPodName);
        PrivateMessage::Post(&test.Window(), nativeui::kWmCommand,
                             nativeui::MakeWParam(mainmsg::kSyncTypeCommands[0], 0));
        ASSERT_TRUE(SpinUntil([&] { return test.Controls().syncPicture.toolTip() == "Sync iTunes and iPod"; }));
        ASSERT_TRUE(test.WaitIdle());
    }

    // The first run: "Sync iTunes and iPod" copies the four songs onto the iPod.
    void FillThePod(Ending ending = Ending::Quit) {
        StartProgram(
            [&](WindowUnderTest& test) {
                ChooseSyncBothWays(test);
                EXPECT_EQ(StartNow(test, ActionListDialog::kExecuteButton).size(), 4);
            },
            ending);
        ASSERT_EQ(ReadWithGpod(pod).files.size(), 4u);
    }

    // The user deletes a song in the music application while the program is closed.
    void RemoveFromLibrary() const { library.Remove(library.MusicFolder() + "/" + kRemovedSong); }

    AppTestHome home;
    LibraryHome library{home.Folder().Path()};
    std::string pod;
    ModalAnswers answers;
};

} // namespace

TEST_F(SyncMemoryAcrossStartsTest, ASongRemovedFromTheLibraryWhileTheProgramWasClosedLeavesTheIPod) {
    FillThePod();
    RemoveFromLibrary();
    StartProgram([&](WindowUnderTest& test) {
        EXPECT_EQ(StartNow(test, ActionListDialog::kExecuteButton), kDeleteFromPod);
    });
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();
    const GpodView view = ReadWithGpod(pod);
    EXPECT_EQ(view.files.size(), 3u);
    EXPECT_EQ(view.files.count("Two"), 0u);
    EXPECT_EQ(library.LibraryFiles().size(), 3u);
}

TEST_F(SyncMemoryAcrossStartsTest, ARunWithNothingToDoKeepsTheMemoryForTheNextStart) {
    FillThePod();
    StartProgram([&](WindowUnderTest& test) {
        EXPECT_TRUE(StartNow(test, ActionListDialog::kCancelButton).isEmpty());
        EXPECT_EQ(answers.boxes, QStringList({"Nothing to Sync!"}));
    });
    RemoveFromLibrary();
    StartProgram([&](WindowUnderTest& test) {
        EXPECT_EQ(StartNow(test, ActionListDialog::kCancelButton), kDeleteFromPod);
    });
}

// The set's file holds the run's memory as soon as the run ended, not only once the window ends.
TEST_F(SyncMemoryAcrossStartsTest, AProgramKilledAfterItsRunKeepsTheRunsMemory) {
    FillThePod(Ending::Killed);
    RemoveFromLibrary();
    StartProgram([&](WindowUnderTest& test) {
        EXPECT_EQ(StartNow(test, ActionListDialog::kCancelButton), kDeleteFromPod);
    });
}

TEST_F(SyncMemoryAcrossStartsTest, TheIPodUnpluggedAndPluggedInAgainKeepsItsMemory) {
    FillThePod();
    RemoveFromLibrary();
    StartProgram([&](WindowUnderTest& test) {
        home.UnmountVolume(pod);
        ASSERT_TRUE(SpinUntil([&] { return !test.ChooserTexts().contains(kPodName) && test.IsIdle(); }, kRunLimit));
        home.MountVolume(pod);
        ASSERT_TRUE(SpinUntil([&] { return test.ChooserTexts().contains(kPodName) && test.IsIdle(); }, kRunLimit));
        ASSERT_TRUE(test.WaitIdle());
        EXPECT_EQ(test.Window().Chooser().Selected()->text, kPodName);
        EXPECT_EQ(StartNow(test, ActionListDialog::kCancelButton), kDeleteFromPod);
    });
}

TEST_F(SyncMemoryAcrossStartsTest, AnotherDeviceChosenAndThisOneAgainKeepsItsMemory) {
    FillThePod();
    RemoveFromLibrary();
    MakePod("OTHER", kOtherPodName);
    StartProgram([&](WindowUnderTest& test) {
        Choose(test, kPodName);
        Choose(test, kOtherPodName);
        Choose(test, kPodName);
        EXPECT_EQ(StartNow(test, ActionListDialog::kCancelButton), kDeleteFromPod);
    });
}

// The iPod restored between two starts: an empty database of the same device, its songs gone. The
// user presses Enter at the question the run asks: nothing leaves the library, the songs go back.
TEST_F(SyncMemoryAcrossStartsTest, TheIPodRestoredBetweenStartsTakesNothingFromTheLibrary) {
    FillThePod();
    fs::remove_all(pod + "/iPod_Control");
    ASSERT_TRUE(MakePodWithGpod(pod, "MA147", kPodName));
    ASSERT_TRUE(ReadWithGpod(pod).files.empty());
    answers.enterAtQuestions = true;
    StartProgram([&](WindowUnderTest& test) {
        const QStringList rows = StartNow(test, ActionListDialog::kExecuteButton);
        EXPECT_EQ(rows.size(), 4) << rows.join("\n").toStdString();
        EXPECT_FALSE(rows.join("\n").contains("Delete")) << rows.join("\n").toStdString();
    });
    ASSERT_EQ(answers.questions.size(), 1) << answers.questions.join("|").toStdString();
    EXPECT_TRUE(answers.questions[0].contains("4 songs")) << answers.questions[0].toStdString();
    EXPECT_EQ(library.LibraryFiles().size(), 4u);
    EXPECT_EQ(ReadWithGpod(pod).files.size(), 4u);
}

// The library file replaced while the program was closed by another library (another persistent id)
// that lacks one of the songs: the run copies it back from the iPod and deletes nothing.
TEST_F(SyncMemoryAcrossStartsTest, AnotherLibraryInTheLibrarysPlaceTakesNothingFromTheIPod) {
    FillThePod();
    RemoveFromLibrary();
    library.Renew();
    StartProgram([&](WindowUnderTest& test) {
        const QStringList rows = StartNow(test, ActionListDialog::kExecuteButton);
        EXPECT_EQ(rows.size(), 1) << rows.join("\n").toStdString();
        EXPECT_FALSE(rows.join("\n").contains("Delete")) << rows.join("\n").toStdString();
        EXPECT_TRUE(test.Controls().log.toPlainText().contains("not the one of the last sync"))
            << test.Controls().log.toPlainText().toStdString();
    });
    EXPECT_EQ(ReadWithGpod(pod).files.size(), 4u);
    EXPECT_EQ(library.LibraryFiles().size(), 4u);
}

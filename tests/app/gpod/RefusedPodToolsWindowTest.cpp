// The iPod tools of the Tools menu on an iPod that refuses them, run from the main window offscreen as
// a user clicks them, with the log pane closed as at a first start: an iPod whose database libgpod
// signed, and an iPod that another run holds. Each tool that finds something to change is refused
// before its list, says so in a message box, once, and leaves the iPod as it was.

#include "GpodView.h"
#include "MusicAppLibraryFile.h"
#include "app/window/MainMessages.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "harness/AppTestHome.h"
#include "harness/ModalAnswers.h"
#include "harness/QtPrinting.h"
#include "harness/WindowUnderTest.h"
#include "platform/ui/PrivateMessage.h"
#include "platform/ui/WindowMessages.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"
#include "widgets/AFileDialog.h"
#include "widgets/FileChooser.h"
#include "widgets/QtText.h"
#include "widgets/WidgetTestSupport.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nativeui::PrivateMessage;

namespace {

constexpr const char* kPodName = "Refusing iPod";

// Another run's hold on the iPod: the lock of an opening of its own, as another process takes it.
class ForeignHold {
public:
    explicit ForeignHold(const std::string& pod)
        : m_file(open((pod + "/iPod_Control/Orvantis.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    ~ForeignHold() {
        if (m_file >= 0)
            close(m_file);
    }
    ForeignHold(const ForeignHold&) = delete;
    ForeignHold& operator=(const ForeignHold&) = delete;
    bool Take() const { return m_file >= 0 && flock(m_file, LOCK_EX | LOCK_NB) == 0; }

private:
    int m_file;
};

enum class Refusal { SignedDatabase, HeldByAnotherRun };

// The file dialog answered with one file.
struct OneFileChooser : FileChooser {
    explicit OneFileChooser(QString file) : file(std::move(file)) { AFileDialog::SetChooser(this); }
    ~OneFileChooser() override { AFileDialog::SetChooser(nullptr); }
    std::optional<QStringList> Choose(const FileChooserRequest&) override {
        ++asked;
        return QStringList{file};
    }
    QString file;
    int asked = 0;
};

// The iPod holds something for each tool to change: a song twice (duplicates), a track whose file is
// gone (an orphan) and a file no track names (disconnected).
class RefusedPodToolsWindowTest : public testing::TestWithParam<Refusal> {
protected:
    void SetUp() override {
        const std::string song = PlaceTaggedSong(home.Folder().File("Music files"), "v24_mutagen.mp3");
        WriteMusicAppLibraryFile(home.Folder().File("XDG_MUSIC_DIR/iTunes"),
                                 {{song, "Library Song", "Artist", "Album", "Rock", "MPEG audio file"}});
        pod = home.Folder().File("REFUSING");
        fs::create_directories(pod);
        // libgpod signs the database of the MB029.
        ASSERT_TRUE(GetParam() == Refusal::SignedDatabase ? MakeSignedPodWithGpod(pod, "MB029", kPodName)
                                                          : MakePodWithGpod(pod, "MA147", kPodName));
        for (const char* folder : {"F00", "F01", "F05"}) {
            fs::create_directories(pod + "/iPod_Control/Music/" + folder);
            fs::copy_file(song, pod + "/iPod_Control/Music/" + folder + "/SONG.mp3");
        }
        ASSERT_TRUE(AddTrackWithGpod(pod, "Twice", ":iPod_Control:Music:F00:SONG.mp3"));
        ASSERT_TRUE(AddTrackWithGpod(pod, "Twice", ":iPod_Control:Music:F01:SONG.mp3"));
        ASSERT_TRUE(AddTrackWithGpod(pod, "Gone", ":iPod_Control:Music:F03:GONE.mp3"));
        home.MountVolume(pod);
    }

    int RefusalCode() const {
        return GetParam() == Refusal::SignedDatabase ? kErrorSignedDatabase : kErrorPodInUse;
    }

    AppTestHome home;
    std::string pod;
};

} // namespace

TEST_P(RefusedPodToolsWindowTest, EachRefusedToolSaysSoInAMessageBox) {
    ModalAnswers answers;
    int listsShown = 0;
    const auto watcher = AnswerBoxesAnd(answers, [&](QWidget* modal) {
        ++listsShown;
        modal->close();
    });
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    ASSERT_EQ(test.Window().Chooser().Selected()->text, kPodName);
    ASSERT_LT(test.Window().height(), MainWindowControls::kFullHeight) << "the log pane is open";
    std::unique_ptr<ForeignHold> hold;
    if (GetParam() == Refusal::HeldByAnotherRun) {
        hold = std::make_unique<ForeignHold>(pod);
        ASSERT_TRUE(hold->Take());
    }
    const auto before = FolderBytes(pod);

    const struct {
        const char* name;
        int command;
    } tools[] = {
        {"Remove Duplicates From iPod", 32838},
        {"Remove Orphans From iPod", 32829},
        {"Add Disconnected Files In iPod", 32835},
        {"Remove Disconnected Files In iPod", 32854},
    };
    const QString refusal = ToQString(ErrorLine(RefusalCode()));
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        answers.boxes.clear();
        PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(tool.command, 0));
        QCoreApplication::sendPostedEvents(&test.Window());
        ASSERT_TRUE(test.WaitIdle());
        Drain();
        EXPECT_EQ(answers.boxes, QStringList{refusal}) << test.Window().Progress().PendingLog().ToUtf8();
        EXPECT_EQ(listsShown, 0);
        EXPECT_EQ(FolderBytes(pod), before);
    }
}

// Song files added to the iPod by the Tools menu are refused the same way, in the same words.
TEST_P(RefusedPodToolsWindowTest, AddingSongFilesSaysTheRefusalInAMessageBox) {
    ModalAnswers answers;
    int listsShown = 0;
    const auto watcher = AnswerBoxesAnd(answers, [&](QWidget* modal) {
        ++listsShown;
        modal->close();
    });
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    ASSERT_EQ(test.Window().Chooser().Selected()->text, kPodName);
    std::unique_ptr<ForeignHold> hold;
    if (GetParam() == Refusal::HeldByAnotherRun) {
        hold = std::make_unique<ForeignHold>(pod);
        ASSERT_TRUE(hold->Take());
    }
    const auto before = FolderBytes(pod);
    const std::string song = PlaceTaggedSong(home.Folder().File("New songs"), "v23_eyed3_extended.mp3");
    OneFileChooser chooser(QString::fromStdString(song));

    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdAddFilesToPod, 0));
    ASSERT_TRUE(SpinUntil([&] { return test.Window().IsBusy(); }));
    ASSERT_TRUE(test.WaitIdle());
    Drain();
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(answers.boxes, QStringList{ToQString(ErrorLine(RefusalCode()))})
        << test.Window().Progress().PendingLog().ToUtf8();
    EXPECT_EQ(listsShown, 0);
    EXPECT_EQ(FolderBytes(pod), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedPodToolsWindowTest,
                         testing::Values(Refusal::SignedDatabase, Refusal::HeldByAnotherRun),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return info.param == Refusal::SignedDatabase ? "SignedDatabase" : "HeldByAnotherRun";
                         });

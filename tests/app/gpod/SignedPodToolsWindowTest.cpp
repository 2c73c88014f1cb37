// The library tools of the Tools menu on an iPod whose database libgpod signed, run from the main
// window offscreen as a user clicks them, with the log pane closed as at a first start. Each tool
// that finds something to change is refused before its list, and says so in a message box, once.

#include "GpodView.h"
#include "MusicAppLibraryFile.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "harness/AppTestHome.h"
#include "harness/ModalAnswers.h"
#include "harness/QtPrinting.h"
#include "harness/WindowUnderTest.h"
#include "platform/ui/PrivateMessage.h"
#include "platform/ui/WindowMessages.h"
#include "support/AStringPrinting.h"
#include "widgets/QtText.h"
#include "widgets/WidgetTestSupport.h"

#include <QCoreApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using nativeui::PrivateMessage;

namespace {

constexpr const char* kPodName = "Signed iPod";

std::map<std::string, std::vector<uint8_t>> PodFiles(const std::string& pod) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& item : fs::recursive_directory_iterator(pod))
        if (item.is_regular_file())
            files[item.path().string()] = ReadBytes(item.path().string());
    return files;
}

// libgpod signs the database of this model. The iPod holds something for each tool to change: a song
// twice (duplicates), a track whose file is gone (an orphan) and a file no track names (disconnected).
class SignedPodToolsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string song = PlaceTaggedSong(home.Folder().File("Music files"), "v24_mutagen.mp3");
        WriteMusicAppLibraryFile(home.Folder().File("XDG_MUSIC_DIR/iTunes"),
                                 {{song, "Library Song", "Artist", "Album", "Rock", "MPEG audio file"}});
        pod = home.Folder().File("SIGNED");
        fs::create_directories(pod);
        ASSERT_TRUE(MakeSignedPodWithGpod(pod, "MB029", kPodName));
        for (const char* folder : {"F00", "F01", "F05"}) {
            fs::create_directories(pod + "/iPod_Control/Music/" + folder);
            fs::copy_file(song, pod + "/iPod_Control/Music/" + folder + "/SONG.mp3");
        }
        ASSERT_TRUE(AddTrackWithGpod(pod, "Twice", ":iPod_Control:Music:F00:SONG.mp3"));
        ASSERT_TRUE(AddTrackWithGpod(pod, "Twice", ":iPod_Control:Music:F01:SONG.mp3"));
        ASSERT_TRUE(AddTrackWithGpod(pod, "Gone", ":iPod_Control:Music:F03:GONE.mp3"));
        home.MountVolume(pod);
    }

    AppTestHome home;
    std::string pod;
};

} // namespace

TEST_F(SignedPodToolsWindowTest, EachRefusedToolSaysSoInAMessageBox) {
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
    const auto before = PodFiles(pod);

    const struct {
        const char* name;
        int command;
    } tools[] = {
        {"Remove Duplicates From iPod", 32838},
        {"Remove Orphans From iPod", 32829},
        {"Add Disconnected Files In iPod", 32835},
        {"Remove Disconnected Files In iPod", 32854},
    };
    const QString refusal = ToQString(ErrorLine(kErrorSignedDatabase));
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        answers.boxes.clear();
        PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(tool.command, 0));
        QCoreApplication::sendPostedEvents(&test.Window());
        ASSERT_TRUE(test.WaitIdle());
        Drain();
        EXPECT_EQ(answers.boxes, QStringList{refusal}) << test.Window().Progress().PendingLog().ToUtf8();
        EXPECT_EQ(listsShown, 0);
        EXPECT_EQ(PodFiles(pod), before);
    }
}

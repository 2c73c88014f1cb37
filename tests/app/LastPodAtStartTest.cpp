// Two iPods mounted, the program started again and again over one data folder, offscreen: the iPod
// the user chose last is the one chosen at the next start.

#include "harness/AppTestHome.h"
#include "harness/FakePod.h"
#include "harness/ModalAnswers.h"
#include "harness/UserClicks.h"
#include "harness/WindowUnderTest.h"
#include "widgets/WidgetTestSupport.h"

#include <QMenu>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

void MountPod(AppTestHome& home, const std::u16string& name) {
    const std::string pod = home.Folder().File(std::string(name.begin(), name.end()));
    WriteFakePod(pod, {name, {}, 0, "", false});
    std::filesystem::create_directories(pod + "/iPod_Control/Music");
    home.MountVolume(pod);
}

// The program started: the chooser's text at start; then, when `choose` is not empty, the user picks
// that entry and closes the window.
QString StartAndChoose(const AppTestHome& home, const QString& choose) {
    WindowUnderTest test(home);
    EXPECT_TRUE(test.StartAndWaitIdle());
    const ChooserEntry* atStart = test.Window().Chooser().Selected();
    const QString shown = atStart ? atStart->text : QString();
    if (!choose.isEmpty()) {
        AComboBox& chooser = test.Controls().chooser;
        ClickAt(chooser, chooser.rect().center());
        QMenu* devices = OpenMenu();
        EXPECT_TRUE(devices);
        if (devices)
            ClickMenuEntry(*devices, choose);
        EXPECT_TRUE(test.WaitIdle());
        EXPECT_EQ(test.Window().Chooser().Selected()->text, choose);
    }
    test.Window().close();
    Drain();
    return shown;
}

} // namespace

TEST(LastPodAtStartTest, TheIPodChosenLastIsChosenAgainAtStart) {
    AppTestHome home;
    MountPod(home, u"Alpha");
    MountPod(home, u"Beta");
    ModalAnswers answers;
    const auto watcher = AnswerBoxesAnd(answers, [](QWidget*) {});

    const QString first = StartAndChoose(home, {});
    ASSERT_TRUE(first == "Alpha" || first == "Beta") << first.toStdString();
    const QString second = first == "Alpha" ? "Beta" : "Alpha";
    // Each iPod in turn: the one chosen before the close is the one shown after the start.
    for (const QString& chosen : {second, first}) {
        SCOPED_TRACE(chosen.toStdString());
        StartAndChoose(home, chosen);
        EXPECT_EQ(StartAndChoose(home, {}), chosen);
    }
    // An iPod chosen last that is gone leaves the first entry chosen.
    StartAndChoose(home, second);
    home.UnmountVolume(home.Folder().File(second.toStdString()));
    EXPECT_EQ(StartAndChoose(home, {}), first);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();
}

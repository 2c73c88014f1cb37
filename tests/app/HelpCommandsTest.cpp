// The Help menu's pages as the main window opens them, offscreen, through a shell that records them:
// a page no browser could be started for is told to the user with where it lies.

#include "app/commands/HelpPages.h"
#include "app/window/MainMessages.h"
#include "harness/AppTestHome.h"
#include "harness/ModalAnswers.h"
#include "harness/RecordingShell.h"
#include "harness/WindowUnderTest.h"
#include "platform/ui/PrivateMessage.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using nativeui::PrivateMessage;

namespace {

// Records every opening and answers whether it started, as the test says.
struct SwitchableShell : RecordingShell {
    bool OpenPage(const QString& address) override { return RecordingShell::OpenPage(address) && starts; }
    bool OpenPath(const QString& path) override { return RecordingShell::OpenPath(path) && starts; }

    bool starts = true;
};

} // namespace

TEST(HelpCommandsTest, APageNoBrowserOpensIsToldWithWhereItLies) {
    AppTestHome home;
    SwitchableShell shell;
    ModalAnswers answers;
    const auto watcher = AnswerBoxesAnd(answers, [](QWidget*) {});
    WindowUnderTest test(home, {}, {.shell = &shell});
    ASSERT_TRUE(test.StartAndWaitIdle());

    const int commands[] = {mainmsg::kCmdHelp, mainmsg::kCmdReportBug, mainmsg::kCmdOtherProducts};
    for (const bool starts : {true, false}) {
        for (const int command : commands) {
            SCOPED_TRACE(testing::Message() << command << (starts ? " started" : " not started"));
            shell.starts = starts;
            shell.pages.clear();
            shell.paths.clear();
            answers.boxes.clear();
            PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(command, 0));
            ASSERT_TRUE(SpinUntil([&] { return shell.pages.size() + shell.paths.size() == 1; }));
            const QString page = (shell.pages + shell.paths).first();
            if (starts) {
                SpinFor(std::chrono::milliseconds(50));
                EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();
                continue;
            }
            ASSERT_TRUE(SpinUntil([&] { return !answers.boxes.isEmpty(); }));
            EXPECT_EQ(answers.boxes.size(), 1);
            EXPECT_TRUE(answers.boxes.first().contains(page)) << answers.boxes.first().toStdString();
        }
    }
    EXPECT_TRUE(test.IsIdle());
}

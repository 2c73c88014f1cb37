// The pages the main window opens through the desktop's opener (the HTML lists' keys, Help), offscreen,
// over the real shell: an opener that fails or is missing leaves a box saying where the page lies.

#include "app/commands/HelpPages.h"
#include "app/window/MainMenu.h"
#include "app/window/MainMessages.h"
#include "harness/AppTestHome.h"
#include "harness/FakePod.h"
#include "harness/ModalAnswers.h"
#include "harness/UserClicks.h"
#include "harness/WindowUnderTest.h"
#include "platform/shell/DesktopShell.h"
#include "platform/ui/PrivateMessage.h"
#include "widgets/WidgetTestSupport.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using nativeui::PrivateMessage;

namespace {

// The search path of this process, for as long as it lives.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) : m_saved(qgetenv("PATH")) { qputenv("PATH", path.c_str()); }
    ~ScopedPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

// A folder holding an "xdg-open" that ends with the status given, after writing what it was asked.
std::string OpenerFolder(const TempDir& folder, const std::string& name, int status) {
    const std::string bin = folder.File(name);
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> \"" << bin << "/asked\"\nexit " << status << "\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    return bin;
}

} // namespace

TEST(PageWithoutBrowserTest, APageNoBrowserShowedIsToldWithWhereItLies) {
    AppTestHome home;
    const std::string pod = home.Folder().File("pod");
    WriteFakePod(pod, {u"Pocket", {}, 0, "", false});
    std::filesystem::create_directories(pod + "/iPod_Control/Music");
    home.MountVolume(pod);
    nativeshell::DesktopShell shell;
    ModalAnswers answers;
    const auto watcher = AnswerBoxesAnd(answers, [](QWidget*) {});
    WindowUnderTest test(home, {}, {.shell = &shell});
    ASSERT_TRUE(test.StartAndWaitIdle());
    test.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&test.Window()));

    const struct {
        const char* name;
        std::string path;
        bool shown;
    } openers[] = {
        {"shown", OpenerFolder(home.Folder(), "opens", 0), true},
        {"failing", OpenerFolder(home.Folder(), "fails", 3), false},
        {"missing", home.Folder().File("music"), false},
    };
    const int commands[] = {mainmsg::kCmdLibraryHtmlList, mainmsg::kCmdPodHtmlList, mainmsg::kCmdHelp};
    for (const auto& opener : openers) {
        const ScopedPath path(opener.path);
        for (const int command : commands) {
            SCOPED_TRACE(testing::Message() << opener.name << " " << command);
            answers.boxes.clear();
            // A box answered leaves no window active offscreen.
            ASSERT_TRUE(Activate(test.Window()));
            if (command == mainmsg::kCmdHelp)
                PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(command, 0));
            else
                QTest::keySequence(&test.Window(), MainMenu::ShortcutOf(command));
            if (opener.shown) {
                ASSERT_TRUE(test.WaitIdle());
                SpinFor(std::chrono::milliseconds(300));
                EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();
                continue;
            }
            ASSERT_TRUE(SpinUntil([&] { return !answers.boxes.isEmpty(); }));
            ASSERT_TRUE(test.WaitIdle());
            EXPECT_EQ(answers.boxes.size(), 1) << answers.boxes.join("|").toStdString();
            EXPECT_TRUE(answers.boxes.first().startsWith(QLatin1String(HelpPages::kNotOpened)))
                << answers.boxes.first().toStdString();
            EXPECT_TRUE(QFileInfo::exists(answers.boxes.first().mid(int(strlen(HelpPages::kNotOpened)))))
                << answers.boxes.first().toStdString();
        }
    }
    // Every page was asked of the opener that showed it.
    std::ifstream asked(openers[0].path + "/asked");
    int lines = 0;
    for (std::string line; std::getline(asked, line);)
        ++lines;
    EXPECT_EQ(lines, 3);
}

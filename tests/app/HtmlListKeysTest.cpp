// The HTML lists have no menu item: each is reached by a key of its own, which the help page names.
// Pressed in the main window, offscreen, each key writes its list and opens it through the shell.

#include "app/window/MainMenu.h"
#include "app/window/MainMessages.h"
#include "harness/AppTestHome.h"
#include "harness/FakePod.h"
#include "harness/ModalAnswers.h"
#include "harness/RecordingShell.h"
#include "harness/WindowUnderTest.h"
#include "widgets/WidgetTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QString HelpPage() {
    QFile page(QStringLiteral(ORVANTIS_HTML "/orvantis_help.htm"));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly));
    return QString::fromUtf8(page.readAll());
}

} // namespace

TEST(HtmlListKeysTest, EachListsKeyOpensItsListAndTheHelpPageNamesIt) {
    AppTestHome home;
    const std::string pod = home.Folder().File("pod");
    WriteFakePod(pod, {u"Pocket", {}, 0, "", false});
    std::filesystem::create_directories(pod + "/iPod_Control/Music");
    home.MountVolume(pod);
    RecordingShell shell;
    ModalAnswers answers;
    const auto watcher = AnswerBoxesAnd(answers, [](QWidget*) {});
    WindowUnderTest test(home, {}, {.shell = &shell});
    ASSERT_TRUE(test.StartAndWaitIdle());
    const ChooserEntry* chosen = test.Window().Chooser().Selected();
    ASSERT_TRUE(chosen && chosen->kind == ChooserKind::PodDatabase);
    test.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&test.Window()));

    const QString help = HelpPage();
    const struct {
        int command;
        const char* page; // the pattern of the page's path
    } lists[] = {
        {mainmsg::kCmdLibraryHtmlList, "/iTunes_List\\.html$"},
        // Named by the iPod's identifier.
        {mainmsg::kCmdPodHtmlList, "/[0-9A-F]{8}\\.html$"},
    };
    for (const auto& list : lists) {
        const QKeySequence keys = MainMenu::ShortcutOf(list.command);
        SCOPED_TRACE(testing::Message() << list.command << " " << keys.toString().toStdString());
        ASSERT_FALSE(keys.isEmpty());
        EXPECT_TRUE(help.contains("<b>" + keys.toString(QKeySequence::NativeText) + "</b>"));
        shell.paths.clear();
        QTest::keySequence(&test.Window(), keys);
        ASSERT_TRUE(SpinUntil([&] { return !shell.paths.isEmpty(); }))
            << answers.boxes.join("|").toStdString();
        ASSERT_TRUE(test.WaitIdle());
        EXPECT_TRUE(shell.paths.first().contains(QRegularExpression(QLatin1String(list.page))))
            << shell.paths.first().toStdString();
    }
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();
}

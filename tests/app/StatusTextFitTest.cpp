// The main window's status strip, offscreen at the size it opens with: a text too wide for the strip
// is cut short, and the strip's tooltip then holds the whole text.

#include "harness/AppTestHome.h"
#include "harness/WindowUnderTest.h"
#include "widgets/WidgetTestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// What the strip's tooltip shows when the pointer rests on it; empty for none.
QString TipOf(QWidget& strip) {
    QToolTip::hideText();
    EXPECT_TRUE(SpinUntil([] { return !QToolTip::isVisible(); }));
    const QPoint centre = strip.rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, strip.mapToGlobal(centre));
    QApplication::sendEvent(&strip, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST(StatusTextFitTest, ATextCutShortIsWholeInTheTooltip) {
    AppTestHome home;
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    AStatus& strip = test.Controls().status;

    const AString scanning("Scanning for Music not Owned: iPod...");
    const AString loading("Loading iPod Song Data... 12 of 34567");
    const AString done("Sync completed.");
    const struct {
        int state;
        const AString* line1;
        const AString* line2;
        QString tip;
    } cases[] = {
        {ProgressStatusView::kOneLine, &done, nullptr, {}},
        {ProgressStatusView::kOneLine, &scanning, nullptr, "Scanning for Music not Owned: iPod..."},
        {ProgressStatusView::kProgressBar, &scanning, &loading,
         "Scanning for Music not Owned: iPod...\nLoading iPod Song Data... 12 of 34567"},
        {ProgressStatusView::kTwoLines, &loading, &loading, "Loading iPod Song Data... 12 of 34567"},
        {ProgressStatusView::kTwoLines, &done, &done, {}},
    };
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.line1->ToUtf8());
        strip.SetStatus(shown.state, shown.line1, shown.line2, true);
        Drain();
        EXPECT_EQ(TipOf(strip), shown.tip);
    }
}

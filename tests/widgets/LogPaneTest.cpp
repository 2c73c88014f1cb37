/*
 * Tests LogPane with text appended from worker threads, either through AProgress or by direct
 * calls, followed by Drain so the GUI thread applies it. The tests check that the text arrives in
 * order and that "\r\n" reads back as a plain newline. They also check that a clear removes only
 * text appended before it, that the view stays scrolled to the end, and that the lines are
 * gathered into fewer document blocks than lines.
 */
#include "widgets/LogPane.h"

#include "WidgetTestSupport.h"
#include "foundation/AProgress.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <thread>

TEST(LogPaneTest, LinesLoggedOnAWorkerArriveInOrderAndKeepTheEndInView) {
    QWidget window;
    LogPane pane(1100, &window);
    pane.resize(300, 80);
    window.show();
    AProgress progress;
    progress.SetLogWindow(&pane);
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            progress.Log(AString::FromInt(i));
            progress.Log("\r\n", true);
        }
    });
    worker.join();
    // The log window is detached before draining, so nothing more is routed to the pane while the
    // queue is emptied.
    progress.SetLogWindow(nullptr);
    Drain();
    QString expected;
    for (int i = 0; i < 50; ++i)
        expected += QString::number(i) + QLatin1Char('\n');
    EXPECT_EQ(pane.toPlainText(), expected);
    // The scroll bar must sit at its maximum after the last line, with the end in view.
    EXPECT_EQ(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
}

TEST(LogPaneTest, ClearingDropsWhatCameBeforeItOnly) {
    QWidget window;
    LogPane pane(1100, &window);
    std::thread worker([&] {
        pane.AppendText(AString("before\r\n"));
        // Append, clear and append are called in this order from the worker. The pane must apply
        // them in the same order for only "after" to remain.
        pane.ClearText();
        pane.AppendText(AString("after"));
    });
    worker.join();
    Drain();
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("after"));
}

// Lines are gathered into blocks of the document; the text must read the same across their seams,
// with lines split over appends, and after a clear.
TEST(LogPaneTest, ManyLinesReadBackAsLoggedAcrossAppendsAndClears) {
    QWidget window;
    LogPane pane(1100, &window);
    pane.AppendText(AString("gone\r\n"));
    Drain();
    pane.ClearText();
    QString expected;
    for (int i = 0; i < 300; ++i) {
        const AString line = AString("line ") + AString::FromInt(i);
        pane.AppendText(line.Left(3));
        pane.AppendText(line.Mid(3) + "\r\n");
        expected += QStringLiteral("line %1\n").arg(i);
        if (i % 97 == 0)
            Drain();
    }
    Drain();
    EXPECT_EQ(pane.toPlainText(), expected);
    // Fewer blocks than lines shows that several lines share one block.
    EXPECT_LT(pane.document()->blockCount(), 300);
}

/*
 * Checks how AAlert lays itself out after Prepare and how it behaves as a modal. It covers button
 * widths and their centred row, the gaps between the description labels, message heights, and long
 * wrapped names. The last tests ask AProgress questions from a worker thread through a
 * DesktopUserInterface. While the question is open, the main thread runs the event loop so that
 * ModalWatcher can answer the alert. Controls are found by the object names ControlName gives
 * their ids.
 */
#include "widgets/AAlert.h"

#include "WidgetTestSupport.h"
#include "foundation/AProgress.h"
#include "widgets/ControlId.h"
#include "widgets/DesktopUserInterface.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <future>
#include <gtest/gtest.h>

namespace {

QPushButton* Button(const QWidget& alert, int index) {
    // Index 0 is the control kFirstButtonId. findChild returns null when no button carries that
    // name.
    return alert.findChild<QPushButton*>(ControlName(AAlert::kFirstButtonId + index));
}

QLabel* Static(const QWidget& alert, int id) {
    return alert.findChild<QLabel*>(ControlName(id));
}

int TextWidth(const QWidget& widget, const QString& text) {
    // Measures text in the widget's own font. The tests add 20 to it for a button's width.
    return QFontMetrics(widget.font()).horizontalAdvance(text);
}

// Yields the indices of the visible buttons in ascending order, from 0 to kButtonCount - 1.
std::vector<int> ShownButtons(const QWidget& alert) {
    std::vector<int> shown;
    for (int i = 0; i < AAlert::kButtonCount; ++i) {
        if (!Button(alert, i)->isHidden())
            shown.push_back(i);
    }
    return shown;
}

void ExpectCentredRow(const QWidget& alert, int count) {
    const QRect first = Button(alert, 0)->geometry();
    const QRect last = Button(alert, count - 1)->geometry();
    // The right margin is the alert width minus the last button's exclusive right edge. For
    // example, a 300-pixel alert with two 80-pixel buttons 10 apart has a 170-pixel row with 65
    // pixels on each side.
    EXPECT_EQ(first.left(), alert.width() - (last.left() + last.width()));
    for (int i = 1; i < count; ++i)
        EXPECT_EQ(Button(alert, i)->geometry().left(), Button(alert, i - 1)->geometry().right() + 1 + 10);
}

} // namespace

// Captions narrower than the minimum still give 80-pixel buttons. The width is read before Prepare
// so that it can be compared with the width after it.
TEST(AAlertTest, TwoShortCaptionsGiveTwoCentredButtonsOfAtLeastEightyPixels) {
    AAlert alert;
    alert.SetMessage(QStringLiteral("Delete?"));
    alert.SetButton1(QStringLiteral("Yes"));
    alert.SetButton2(QStringLiteral("No"));
    const int templateWidth = alert.width();
    alert.Prepare();
    EXPECT_EQ(ShownButtons(alert), (std::vector<int>{0, 1}));
    EXPECT_EQ(Button(alert, 0)->width(), 80);
    EXPECT_EQ(Button(alert, 1)->width(), 80);
    ExpectCentredRow(alert, 2);
    EXPECT_EQ(alert.width(), templateWidth) << "the alert never narrows";
    // The bottom margin is 9 pixels below the button row.
    EXPECT_EQ(alert.height(), Button(alert, 0)->geometry().bottom() + 1 + 9);
}

TEST(AAlertTest, ButtonsTakeTheirTextWidthAndWidenTheAlert) {
    const QString wide = QStringLiteral("Replace every file of the album");
    AAlert alert;
    alert.SetButton1(QStringLiteral("Yes"));
    alert.SetButton2(wide);
    alert.SetButton3(QStringLiteral("Yes to All"));
    alert.SetButton4(QStringLiteral("No to All"));
    const int templateWidth = alert.width();
    alert.Prepare();
    // The wide button takes its caption width plus 20.
    const int wideWidth = TextWidth(*Button(alert, 1), wide) + 20;
    EXPECT_EQ(Button(alert, 1)->width(), wideWidth);
    int required = 50;
    for (int i = 0; i < 4; ++i)
        required += Button(alert, i)->width();
    // This guards the case itself: the four buttons plus 50 must exceed the template width,
    // otherwise the widening would go untested.
    ASSERT_GT(required, templateWidth);
    EXPECT_EQ(alert.width(), required);
    EXPECT_EQ(ShownButtons(alert), (std::vector<int>{0, 1, 2, 3}));
    ExpectCentredRow(alert, 4);
}

TEST(AAlertTest, EmptyDescriptionsLeaveNoGap) {
    AAlert alert;
    alert.SetMessage(QStringLiteral("Copy this file?"));
    alert.SetDescription1(QStringLiteral("Copy"));
    alert.SetDescription3(QStringLiteral("to"));
    alert.SetButton1(QStringLiteral("Yes"));
    alert.Prepare();
    // In these tests 10006 is the message, and 10007 to 10010 hold descriptions 1 to 4.
    QLabel* first = Static(alert, 10007);
    QLabel* second = Static(alert, 10008);
    QLabel* third = Static(alert, 10009);
    EXPECT_TRUE(second->isHidden());
    EXPECT_TRUE(Static(alert, 10010)->isHidden());
    // With description 2 empty and hidden, the third label moves up to 5 pixels below the first
    // instead of leaving a gap.
    EXPECT_EQ(third->geometry().top(), first->geometry().bottom() + 1 + 5);
    EXPECT_EQ(first->geometry().top(), Static(alert, 10006)->geometry().bottom() + 1 + 5);
    // The buttons start 20 pixels below the last shown description.
    EXPECT_EQ(Button(alert, 0)->geometry().top(), third->geometry().bottom() + 1 + 20);
}

TEST(AAlertTest, AMessageLineWiderThanItsStaticTakesALineHeightPerStartedWidth) {
    AAlert alert;
    const QString line = QStringLiteral("A message line that is certainly wider than the alert");
    // The two lines are separated by "\r\n".
    alert.SetMessage(line + QStringLiteral("\r\n") + line);
    alert.Prepare();
    QLabel* message = Static(alert, 10006);
    const QFontMetrics metrics(message->font());
    ASSERT_GT(metrics.horizontalAdvance(line), message->width());
    ASSERT_LE(metrics.horizontalAdvance(line), 2 * message->width());
    // Each line is wider than one label width but not wider than two, so each takes two line
    // heights, four in all.
    EXPECT_EQ(message->height(), 4 * metrics.height());
}

// The song or file under "Delete" shows whole however its words fall, a long path too: the lines its
// label wraps into fit the label, the label lies inside the alert and the buttons below it.
TEST(AAlertTest, ALongNameUnderTheDeleteQuestionShowsWhole) {
    const QString names[] = {
        QStringLiteral("iPod: My iPod Main Library: Country; Hollis Grant; Dust Road; Pocket Full of Rain and "
                       "Other Stories of the Road; mp3"),
        QStringLiteral("/home/ann/Music/iTunes/iTunes_Music/Hollis_Grant/Dust_Road/01_Pocket_Full_of_Rain.mp3"),
        QStringLiteral("\\Country\\Hollis_Grant_and_Band\\Dust_Road_Deluxe\\01_Pocket_Full_of_Rain.mp3"),
    };
    for (const QString& name : names) {
        AAlert alert;
        alert.SetMessage(QStringLiteral("Delete file?"));
        alert.SetDescription1(QStringLiteral("Delete"));
        alert.SetDescription2(name);
        alert.SetButton1(QStringLiteral("Yes"));
        alert.SetButton2(QStringLiteral("No"));
        alert.SetButton3(QStringLiteral("Yes to All"));
        alert.SetButton4(QStringLiteral("No to All"));
        alert.Prepare();
        const QLabel& label = *Static(alert, 10008);
        // A 10000-pixel-tall rectangle leaves the height unbounded, so boundingRect reports what
        // word wrapping at the label's width and alignment needs.
        const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, label.width(), 10000),
                                                              Qt::TextWordWrap | label.alignment(), label.text());
        EXPECT_LE(needed.height(), label.height()) << name.toStdString();
        EXPECT_LE(needed.width(), label.width()) << name.toStdString();
        EXPECT_TRUE(alert.rect().contains(label.geometry()));
        EXPECT_GT(Button(alert, 0)->geometry().top(), label.geometry().bottom());
    }
}

TEST(AAlertTest, EscapeAndTheCloseBoxLeaveTheAlertOpen) {
    AAlert alert;
    alert.SetButton1(QStringLiteral("Yes"));
    alert.SetButton2(QStringLiteral("No"));
    bool stayedOpen = false;
    // Escape, Return and close() all come before the visibility check. The click on the second
    // button is what ends DoModal.
    ModalWatcher watcher([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        QTest::keyClick(modal, Qt::Key_Return);
        modal->close();
        stayedOpen = modal->isVisible();
        QTest::mouseClick(Button(*modal, 1), Qt::LeftButton);
        return true;
    });
    // A result of 1 shows that the second button gave the answer, not any of the keys or the
    // close.
    EXPECT_EQ(alert.DoModal(), 1);
    EXPECT_TRUE(stayedOpen);
}

// A question whose default answer is No: Enter answers No, as the button with the focus.
TEST(AAlertTest, EnterAnswersTheDefaultAnswerOfAQuestion) {
    DesktopUserInterface userInterface;
    // AProgress asks its questions through this interface. It is reset at the end because the
    // interface is a local that dies with the test.
    AProgress::SetUserInterface(&userInterface);
    bool focused = false;
    ModalWatcher watcher([&](QWidget* modal) {
        focused = modal->focusWidget() == Button(*modal, 1);
        QTest::keyClick(modal, Qt::Key_Return);
        return true;
    });
    // The question runs on another thread, because the main thread must keep running the event
    // loop for the alert to appear.
    auto answer = std::async(std::launch::async, [] {
        return AProgress::AskYesNo(AString("Delete them all?"), AProgress::kAnswerNo);
    });
    // wait_for with zero seconds only polls, so SpinUntil keeps processing events until the answer
    // is ready.
    ASSERT_TRUE(SpinUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), AProgress::kAnswerNo);
    EXPECT_TRUE(focused);
    AProgress::SetUserInterface(nullptr);
}

TEST(AAlertTest, AQuestionFromAWorkerIsAnsweredByEachButtonWhileGuiTimersRun) {
    struct Case {
        int button;
        int answer;
    };
    // Each button index is paired with the answer AskYesNoAll must return for it.
    const Case cases[] = {{0, AProgress::kAnswerYes},
                          {1, AProgress::kAnswerNo},
                          {2, AProgress::kAnswerYesToAll},
                          {3, AProgress::kAnswerNoToAll}};
    DesktopUserInterface userInterface;
    AProgress::SetUserInterface(&userInterface);
    for (const Case& c : cases) {
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // The timer ticks every 5 ms on the main thread. Ticks counted while the question is open
        // show that GUI timers keep running.
        timer.start(5);
        std::vector<QString> captions;
        int ticksWhenAnswered = -1;
        ModalWatcher watcher([&](QWidget* modal) {
            if (ticks < 3)
                return false; // let the timer show that it keeps running
            for (int i : ShownButtons(*modal))
                captions.push_back(Button(*modal, i)->text());
            ticksWhenAnswered = ticks;
            QTest::mouseClick(Button(*modal, c.button), Qt::LeftButton);
            return true;
        });
        const AString source("/music/a.mp3");
        const AString target("/media/ipod/a.mp3");
        // source and target are captured by reference. They outlive the worker because
        // answer.get() waits for it within the same loop pass.
        auto answer = std::async(std::launch::async, [&] {
            return AProgress::AskYesNoAll(AString("Replace?"), &source, &target);
        });
        ASSERT_TRUE(
            SpinUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(answer.get(), c.answer);
        // The captions of the shown buttons must appear in this order, with all four visible.
        EXPECT_EQ(captions, (std::vector<QString>{"Yes", "No", "Yes to All", "No to All"}));
        EXPECT_GE(ticksWhenAnswered, 3);
    }
    // The interface is cleared before the local userInterface goes away.
    AProgress::SetUserInterface(nullptr);
}

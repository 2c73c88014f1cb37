/*
 * Tests the AStatus strip by drawing it to images and comparing pixels, by counting the paint and
 * timer events it receives, and by sending it mouse clicks. A fixture puts the strip inside a
 * MessageRecorder at a fixed place, size and font. Show feeds a state and two lines to SetStatus,
 * and InkRows and InkColumns find where dark pixels fall in a drawn picture. Most checks compare
 * whole pictures with one another, so they depend on the same state always drawing the same
 * picture. Messages the strip posts land in parent.messages, and tests read them only after Drain
 * has let them through.
 */
#include "widgets/AStatus.h"

#include "WidgetTestSupport.h"
#include "foundation/AProgress.h"
#include "widgets/ControlMessages.h"
#include "widgets/Skin.h"
#include "widgets/ToolkitFonts.h"

#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The strip is 390 by 49 pixels. The tests derive from this the middle row (24) and the progress
// bar's place and width.
constexpr QSize kStripSize(390, 49);
// The strip keeps its lines this far from each end (the cancel button's room).
constexpr int kTextMargin = 36;

// Counts the paints and timer ticks a widget receives.
class EventCounter : public QObject {
public:
    // Incremented from the event filter. Tests reset these fields or compare before and after
    // values.
    int paints = 0;
    int ticks = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        if (event->type() == QEvent::Timer)
            ++ticks;
        // Returning false lets every event through to the widget, so counting never changes how
        // the strip behaves.
        return false;
    }
};

class AStatusTest : public testing::Test {
protected:
    // The strip is created with id 1000 as a child of the recorder, so its posted messages reach
    // parent.messages.
    AStatusTest() : status(1000, &parent) {
        status.setGeometry(QRect(QPoint(10, 10), kStripSize));
        status.SetTextFont(toolkitfonts::Tahoma13());
    }

    void Show(int state, const char* line1, const char* line2) {
        const AString text1(line1);
        const AString text2(line2);
        status.SetStatus(state, &text1, &text2, false);
    }

    // Rows of the text rectangle that hold dark text pixels.
    std::vector<int> InkRows() {
        // Only rows between 40 pixels from each end are scanned, just inside kTextMargin. Anything
        // drawn nearer the ends, such as the cancel button, is ignored.
        const QImage image = DrawControl(status);
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 40; x < image.width() - 40; ++x) {
                // A pixel counts as ink when its grey level is below 80.
                if (qGray(image.pixel(x, y)) < 80) {
                    rows.push_back(y);
                    // The row is recorded once, on its first dark pixel, so the rows come out in
                    // ascending order.
                    break;
                }
            }
        }
        return rows;
    }

    // The first and last columns that hold dark text pixels.
    static std::pair<int, int> InkColumns(const QImage& image) {
        // Both stay -1 when the picture has no dark pixel.
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 80) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    // The recorder is declared before the strip, so it is built first and destroyed last. The
    // strip is deleted as a member before the recorder could delete it again as a Qt child.
    MessageRecorder parent;
    AStatus status;
};

} // namespace

TEST_F(AStatusTest, ANewStripShowsTheIdlePictureUntilTheFirstStatus) {
    const QImage fresh = DrawControl(status);
    Show(1, "Ready", "");
    const QImage ready = DrawControl(status);
    EXPECT_NE(fresh, ready);
    status.Refresh();
    EXPECT_EQ(DrawControl(status), fresh) << "Refresh brings the idle picture back";
    // Null text pointers leave the stored texts as they were. The picture therefore matches the
    // one drawn after Show(1, "Ready", "").
    status.SetStatus(1, nullptr, nullptr, false);
    EXPECT_EQ(DrawControl(status), ready) << "the stored texts show again at the next SetStatus";
}

TEST_F(AStatusTest, EqualLinesAreOneLineOverTheWholeTextRectangle) {
    // 49 / 2 gives row 24.
    const int middle = kStripSize.height() / 2;
    Show(2, "Loading", "Loading");
    const std::vector<int> equal = InkRows();
    ASSERT_FALSE(equal.empty());
    // A single line must be centred: the middle of its ink rows must be within 3 of row 24.
    EXPECT_NEAR((equal.front() + equal.back()) / 2.0, middle, 3);

    Show(2, "Loading", "Songs");
    const std::vector<int> different = InkRows();
    ASSERT_FALSE(different.empty());
    // With two different lines, ink must reach above row 20 and below row 28, one line in each
    // half.
    EXPECT_LT(different.front(), middle - 4);
    EXPECT_GT(different.back(), middle + 4);

    Show(2, "", "");
    EXPECT_TRUE(InkRows().empty()) << "empty texts draw nothing";
}

// A line wider than the strip, in each state that shows lines, is drawn as its first whole words that
// fit and "...", centred: never cut inside a word at the strip's edge.
TEST_F(AStatusTest, ALineTooWideForTheStripEndsAtAWholeWord) {
    const QString wide = QStringLiteral("Action 12 of 40 Copying Country; Hollis Grant; Dust Road; Pocket Full of "
                                        "Rain to iPod: My iPod Main Library");
    const QStringList words = wide.split(u' ');
    for (const int state : {1, 2, 3}) {
        Show(state, wide.toUtf8().constData(), "");
        const QImage drawn = DrawControl(status);
        int shownWords = 0;
        // Tries prefixes of 1, 2, … words plus "..." until one draws exactly like the long line.
        // shownWords is the count of that prefix, or 0 if none matches.
        for (qsizetype count = 1; count < words.size() && shownWords == 0; ++count) {
            const QString shown = QStringList(words.mid(0, count)).join(u' ') + QStringLiteral("...");
            Show(state, shown.toUtf8().constData(), "");
            shownWords = DrawControl(status) == drawn ? static_cast<int>(count) : 0;
        }
        EXPECT_GT(shownWords, 0) << "state " << state;
        // Inside the strip's text margins, centred there.
        const auto [left, right] = InkColumns(drawn);
        EXPECT_GT(left, kTextMargin) << "state " << state;
        EXPECT_GT(drawn.width() - 1 - right, kTextMargin) << "state " << state;
        // The gaps on both sides must differ by at most 3 pixels.
        EXPECT_NEAR(left, drawn.width() - 1 - right, 3) << "state " << state << ": the line is not centred";
    }
}

TEST_F(AStatusTest, TheBarFillsItsShareOfTheInnerWidth) {
    struct Case {
        double position;
        double range;
        int fill;
    };
    // The bar is a quarter in from the left and half the strip wide; its inner width is 193 pixels.
    const Case cases[] = {{50, 100, 96}, {100, 100, 193}, {150, 100, 193}, {0.25, 1, 48},
                          {50, 0, 0},    {50, -5, 0},     {-3, 100, 0}};
    const QImage fill = skin::Load(skin::kBarFill);
    const int barLeft = kStripSize.width() / 4;
    // 2 + 2 * (49 / 3) = 34. The sampled row 37 lies three pixels into the bar.
    const int barTop = 2 + 2 * (kStripSize.height() / 3);
    const int row = barTop + 3;
    for (const Case& c : cases) {
        Show(3, "Copying", "song");
        status.SetRange(c.range);
        status.SetPos(c.position);
        const QImage image = DrawControl(status);
        int filled = 0;
        // Scans from 98 up to but not including 292, which is 193 columns inside the bar's
        // 195-pixel width. For example, 50 of 100 gives 96 columns (193 / 2 truncated), and 0.25
        // of 1 gives 48.
        for (int x = barLeft + 1; x < barLeft + kStripSize.width() / 2 - 1; ++x)
            filled += image.pixel(x, row) == fill.pixel(0, row - barTop - 1);
        EXPECT_EQ(filled, c.fill) << c.position << " of " << c.range;
    }
}

TEST_F(AStatusTest, SetRangeAloneDoesNotRepaintAndSettersDo) {
    parent.show();
    EventCounter counter;
    status.installEventFilter(&counter);
    Drain();
    // The paints from showing the window are drained and zeroed, so only paints caused by the
    // setters count.
    counter.paints = 0;
    status.SetRange(5);
    Drain();
    EXPECT_EQ(counter.paints, 0);
    status.SetPos(1);
    Drain();
    EXPECT_EQ(counter.paints, 1);
}

TEST_F(AStatusTest, AProgressOnAWorkerRepaintsAtMostOncePerTick) {
    parent.show();
    Drain();
    EventCounter counter;
    status.installEventFilter(&counter);
    AProgress progress;
    progress.SetStatus(&status);
    const AString text("Copying");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        progress.Start(&text, false, true);
        for (int i = 1; i <= 10000; ++i)
            progress.SetPos(i / 10000.0, &text, &text);
        done = true;
    });
    SpinUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(SpinUntil([&] { return counter.ticks >= 2; }));
    // The one extra paint is Start's own update, made before the animation ran.
    EXPECT_LE(counter.paints, counter.ticks + 1);
    EXPECT_GE(counter.paints, 1);

    std::thread finisher([&] { progress.Finish(); });
    finisher.join();
    progress.SetStatus(nullptr);
    Drain();
    const int ticks = counter.ticks;
    // Waits one animation period plus 50 ms. No tick may arrive in that time once Finish has run.
    SpinFor(std::chrono::milliseconds(AStatus::kAnimationMilliseconds + 50));
    EXPECT_EQ(counter.ticks, ticks) << "the animation timer stops with the operation";
}

TEST_F(AStatusTest, OnlyAReleaseOnTheCancelButtonPostsCancelOperation) {
    status.ShowCancelButton(true);
    Show(3, "Syncing", "Comparing");
    DrawControl(status); // places the cancel button
    // A point 18 pixels from the right end, level with the middle, inside the right-hand margin
    // where the button sits.
    const QPoint cancel(kStripSize.width() - 18, kStripSize.height() / 2);
    const QPoint outside(kStripSize.width() / 2, kStripSize.height() / 2);

    // Pressing on the button and releasing off it must post nothing.
    QTest::mousePress(&status, Qt::LeftButton, {}, cancel);
    QTest::mouseRelease(&status, Qt::LeftButton, {}, outside);
    Drain();
    EXPECT_TRUE(parent.messages.empty());

    QTest::mousePress(&status, Qt::LeftButton, {}, outside);
    QTest::mouseRelease(&status, Qt::LeftButton, {}, cancel);
    Drain();
    EXPECT_TRUE(parent.messages.empty()) << "a press off the button is no press of it";

    QTest::mousePress(&status, Qt::LeftButton, {}, cancel);
    QTest::mouseRelease(&status, Qt::LeftButton, {}, cancel);
    Drain();
    ASSERT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(parent.messages[0].number, controlmsg::kWmCancelOperation);
    EXPECT_EQ(parent.messages[0].wParam, 0);
    EXPECT_EQ(parent.messages[0].lParam, 0);
}

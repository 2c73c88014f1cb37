#include "widgets/AMenu.h"

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fill of an item drawn in a state, at its top-left corner (no text there).
QRgb FillOf(const AMenu& menu, unsigned state) {
    QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    menu.DrawItem(painter, image.rect(), QStringLiteral("File"), state | AMenu::kNoAccelerator);
    return image.pixel(1, 1);
}

} // namespace

TEST(AMenuTest, SetColorsChangesOnlyTheBrushesItIsGiven) {
    AMenu menu;
    const QRgb normal = FillOf(menu, 0);
    const QRgb selected = FillOf(menu, AMenu::kSelected);
    EXPECT_EQ(normal, QColor(0xC5, 0xC5, 0xC4).rgb());
    EXPECT_EQ(FillOf(menu, AMenu::kHotLight), QColor(0x85, 0x85, 0x85).rgb());
    EXPECT_EQ(selected, QColor(0x67, 0x67, 0x67).rgb());

    menu.SetColors(kKeepColor, 0x00FF0000, kKeepColor);
    EXPECT_EQ(FillOf(menu, 0), normal);
    EXPECT_EQ(FillOf(menu, AMenu::kHotLight), QColor(Qt::blue).rgb());
    EXPECT_EQ(FillOf(menu, AMenu::kSelected), selected);
}

TEST(AMenuTest, TheFirstCharacterIsUnderlinedUnlessAcceleratorsAreHidden) {
    AMenu menu;
    const auto draw = [&](unsigned state) {
        QImage image(60, 24, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        menu.DrawItem(painter, image.rect(), QStringLiteral("File"), state);
        return image;
    };
    EXPECT_NE(draw(0), draw(AMenu::kNoAccelerator));
}

namespace {

// A window with a menu bar of two titles, the last one widened to the window's right edge.
class WidenedBar : public testing::Test {
protected:
    void SetUp() override {
        window.setGeometry(40, 40, 400, 60);
        bar.setGeometry(0, 0, 400, 22);
        bar.addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Exit"));
        help = bar.addMenu(QStringLiteral("&Help"));
        help->addAction(QStringLiteral("About"));
        bar.SetOwnerWindow(&window);
        bar.SetRightEdgeWindow(&window);
        bar.MakeOwnerDraw();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Drain();
    }
    void TearDown() override {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // The window as the screen shows it: what was repainted, not a fresh drawing.
    QImage OnScreen() { return window.screen()->grabWindow(window.winId()).toImage(); }
    // The columns of the bar's picture that hold text darker or lighter than the normal fill.
    static std::pair<int, int> TextSpan(const QImage& picture, int from, QRgb fill) {
        int first = -1;
        int last = -1;
        for (int x = from; x < picture.width(); ++x) {
            for (int y = 2; y < 20; ++y) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAbs(qGray(pixel) - qGray(fill)) > 60) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
        }
        return {first, last};
    }

    QWidget window;
    AMenu bar{&window};
    QMenu* help = nullptr;
};

} // namespace

// A click on the last title where it is drawn, far right of its own place: the whole widened item
// turns selected on the screen, and its menu drops below the title, not at the item's own place.
// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The last title widened to an edge beyond the bar: the part outside can never be painted, and asking
// for it kept the bar repainting without end.
TEST_F(WidenedBar, ATitleWidenedPastTheBarIsPaintedOnce) {
    bar.setGeometry(0, 0, 300, 22);
    Drain();
    PaintCounter counter;
    bar.installEventFilter(&counter);
    bar.update();
    for (int round = 0; round < 10; ++round)
        Drain();
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, 2);
}

TEST_F(WidenedBar, TheLastTitleOpenedIsShownSelectedWithItsMenuBelowIt) {
    const QRgb normal = QColor(0xC5, 0xC5, 0xC4).rgb();
    const auto [titleLeft, titleRight] = TextSpan(OnScreen(), 60, normal);
    ASSERT_GT(titleLeft, 200) << "the last title is not drawn in its widened place";

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint((titleLeft + titleRight) / 2, 10));
    ASSERT_TRUE(SpinUntil([&] { return help->isVisible(); }));
    Drain();
    Drain(); // a repaint asked for while painting comes one round later

    const QImage shown = OnScreen();
    const QRgb selected = QColor(0x67, 0x67, 0x67).rgb();
    for (const int x : {titleLeft - 20, titleRight + 20, 395})
        EXPECT_EQ(shown.pixel(x, 3), selected) << "x " << x;
    const int menuLeft = help->x() - window.x();
    EXPECT_LE(menuLeft, titleLeft);
    EXPECT_GT(menuLeft, titleLeft - (titleRight - titleLeft)) << "title at " << titleLeft;
    EXPECT_GE(help->y() - window.y(), 20);
}

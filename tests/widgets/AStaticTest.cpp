#include "widgets/AStatic.h"

#include "WidgetTestSupport.h"
#include "widgets/TextFormat.h"
#include "widgets/ToolkitFonts.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The first and last rows that hold text pixels, or {-1, -1}.
std::pair<int, int> InkRows(const QImage& image) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

// Wrapped text is centred by the lines it takes when broken at words: text twice as wide as the
// control takes two lines; three long words in a control not two words wide take three.
TEST(AStaticTest, WrappedTextIsCentredVerticallyByTheLinesItTakes) {
    const QFontMetrics metrics(toolkitfonts::Tahoma13());
    const QString pairs = QStringLiteral("word word word word word word word word");
    const QString longWords = QStringLiteral("Synchronising Synchronising Synchronising");
    const int longWord = metrics.horizontalAdvance(QStringLiteral("Synchronising"));
    struct Case {
        QString text;
        int width;
        int lines;
    };
    const Case cases[] = {
        {pairs, metrics.horizontalAdvance(pairs) / 2 + 8, 2},
        {longWords, longWord * 9 / 5, 3},
    };
    for (const Case& c : cases) {
        QWidget parent;
        AStatic label(1042, &parent, c.text);
        label.resize(c.width, 100);
        label.SetTextFormat(textformat::kCenteredWords);
        const auto [first, last] = InkRows(DrawControl(label));
        ASSERT_GE(first, 0) << c.text.toStdString();
        EXPECT_GT(last - first, (c.lines - 1) * metrics.height()) << c.lines << " lines";
        EXPECT_LT(last - first, c.lines * metrics.height()) << c.lines << " lines";
        EXPECT_NEAR(first, 100 - 1 - last, 4) << "as much room above as below, " << c.lines << " lines";
    }
}

// Wrapped text taller in its font than the control is drawn smaller: every line lies inside.
TEST(AStaticTest, WrappedTextTooTallForTheControlIsDrawnSmallerToFit) {
    QWidget parent;
    AStatic label(1048, &parent,
                  QStringLiteral("All files in the local iTunes will be copied to the remote iTunes. All files "
                                 "deleted from the local iTunes since the last sync will be deleted on the "
                                 "remote iTunes."));
    label.resize(220, 66);
    label.SetTextFormat(textformat::kCenteredWords);
    const QFontMetrics metrics(toolkitfonts::Tahoma13());
    ASSERT_GT(metrics.boundingRect(QRect(0, 0, 220, 1000), Qt::TextWordWrap, label.GetText()).height(), 66);
    const auto [first, last] = InkRows(DrawControl(label));
    EXPECT_GT(first, 0) << "the first line is cut";
    EXPECT_LT(last, 65) << "the last line is cut";
}

TEST(AStaticTest, ASingleCentredLineIgnoresWordBreaks) {
    QWidget parent;
    AStatic label(1042, &parent, QStringLiteral("Start Now"));
    label.resize(200, 60);
    label.SetTextFormat(textformat::kCenteredLine);
    const auto [first, last] = InkRows(DrawControl(label));
    EXPECT_NEAR((first + last) / 2.0, 30, 3);
}

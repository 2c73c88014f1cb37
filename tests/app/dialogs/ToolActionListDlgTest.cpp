/*
 * Tests the tool action list dialog built from a ToolActionListRequest. The fixture fills
 * SongToolActions rows carrying text, an AppleID detail and a checked flag, and passes a pointer
 * to them with an in-memory AppleIdList. It then shows the dialog and drains events. Tests read
 * the title, model data, menu lines and row flags. They cover the AppleID entry, AppleID sorting,
 * the add-songs mode that takes SyncAction rows through an AArray, and the wrapped title label.
 */
#include "app/dialogs/ToolActionListDlg.h"

#include "DialogTestSupport.h"
#include "WidgetTestSupport.h"
#include "app/dialogs/ActionListModel.h"
#include "app/dialogs/AppleIdList.h"
#include "app/dialogs/ArrowHeaderCtrl.h"
#include "foundation/AArray.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Keeps the id string in memory so tests can read exactly what the dialog stores.
class MemoryAppleIds : public AppleIdList {
public:
    AString GetAppleIDs() const override { return ids; }
    void SetAppleIDs(const AString& appleIds) override { ids = appleIds; }
    AString ids;
};

class ToolActionList : public ::testing::Test {
protected:
    // Each row copies the fixture's kind at the moment it is added, so tests set kind before
    // adding rows.
    void AddRow(const char* text, const char* appleId, uint32_t checked = 1) {
        auto row = std::make_unique<SongToolAction>();
        row->kind = kind;
        row->displayText = AString(text);
        row->detail = AString(appleId);
        row->checked = checked;
        rows.push_back(std::move(row));
    }

    // The request carries a pointer to rows. rows is declared before dialog, so the dialog is
    // destroyed first.
    void Open(const char* title = "Remove Music Not Owned From iTunes - Songs to Remove") {
        ToolActionListRequest request;
        request.kind = kind;
        request.title = AString(title);
        request.rows = &rows;
        dialog = std::make_unique<ToolActionListDlg>(request);
        dialog->SetAppleIdList(&appleIds);
        dialog->show();
        Drain();
    }

    uint32_t kind = kToolRemoveMusicNotOwned;
    SongToolActions rows;
    MemoryAppleIds appleIds;
    std::unique_ptr<ToolActionListDlg> dialog;
};

} // namespace

// With an empty title the window falls back to "Tool Actions to Perform". The orphans tool shows
// only the check box and song columns.
TEST_F(ToolActionList, WithoutATitleOrRowsTheWindowSaysWhatItIs) {
    kind = kToolRemoveOrphans;
    Open("");
    EXPECT_EQ(dialog->windowTitle(), "Tool Actions to Perform - 0 / 0 items selected");
    EXPECT_EQ(dialog->View().model()->columnCount(), 2);
}

// Three of four rows start checked. With one row selected, the menu offers Add AppleID, and each
// submenu has only All Items.
TEST_F(ToolActionList, AddingAnAppleIdTakesItsRowsOffTheListAndTheToolLeavesThem) {
    AddRow("One", "Friend@x.com");
    AddRow("Two", "other@x.com");
    AddRow("Three", "friend@x.com", 0);
    AddRow("Four", "friend@x.com");
    Open();
    EXPECT_EQ(dialog->windowTitle(),
              "Remove Music Not Owned From iTunes - Songs to Remove - 3 / 4 items selected");
    SelectRows(dialog->View(), {0});
    EXPECT_EQ(MenuLines(*dialog->BuildContextMenu(QPoint())),
              (QStringList{"Add AppleID to list #30004", "Check Items:", "  All Items #30001",
                           "Uncheck Items:", "  All Items #30003"}));
    // The id is stored wrapped in colons. Every row whose id matches regardless of case (rows 0, 2
    // and 3) leaves the list and loses its checked flag. Only Two remains, at 1 / 1.
    dialog->OnCommand(ToolActionListDlg::kAddAppleId);
    EXPECT_EQ(appleIds.ids, AString(":Friend@x.com:"));
    EXPECT_EQ(ColumnTexts(dialog->View(), 1), (QStringList{"Two"}));
    EXPECT_EQ(dialog->windowTitle(),
              "Remove Music Not Owned From iTunes - Songs to Remove - 1 / 1 items selected");
    EXPECT_EQ(rows[0]->checked, 0U);
    EXPECT_EQ(rows[3]->checked, 0U);
    EXPECT_EQ(rows[1]->checked, 1U);

    SelectRows(dialog->View(), {0});
    // A second id is appended after the stored ones, sharing the colon between them.
    dialog->OnCommand(ToolActionListDlg::kAddAppleId);
    EXPECT_EQ(appleIds.ids, AString(":Friend@x.com:other@x.com:"));
}

// With two rows selected there is no AppleID entry, but Selected Items appears in both submenus.
// Unchecking the selection (30002) gives 0 / 2.
TEST_F(ToolActionList, TheAppleIdEntryNeedsOneSelectedRowOfMusicNotOwned) {
    AddRow("One", "a");
    AddRow("Two", "b");
    Open();
    SelectRows(dialog->View(), {0, 1});
    EXPECT_EQ(MenuLines(*dialog->BuildContextMenu(QPoint())),
              (QStringList{"Check Items:", "  Selected Items #30000", "  All Items #30001",
                           "Uncheck Items:", "  Selected Items #30002", "  All Items #30003"}));
    dialog->OnCommand(30002);
    EXPECT_EQ(dialog->windowTitle(),
              "Remove Music Not Owned From iTunes - Songs to Remove - 0 / 2 items selected");

    rows.clear();
    // The orphans tool gets no AppleID entry even with exactly one row selected.
    kind = kToolRemoveOrphans;
    AddRow("One", "");
    Open("Remove Orphans ");
    SelectRows(dialog->View(), {0});
    EXPECT_EQ(MenuLines(*dialog->BuildContextMenu(QPoint())).first(), "Check Items:");
}

// Ascending order compares ids regardless of case, then the song, then puts the checked row first.
// Descending reverses the whole order, so the unchecked "a" then comes before the checked one.
TEST_F(ToolActionList, TheAppleIdColumnSortsByAppleIdSongAndCheckedRowsFirst) {
    AddRow("b", "Y");
    AddRow("a", "y", 0);
    AddRow("a", "y");
    AddRow("c", "x");
    Open();
    ClickHeader(dialog->View(), 2);
    EXPECT_EQ(ColumnTexts(dialog->View(), 2), (QStringList{"x", "y", "y", "Y"}));
    EXPECT_EQ(ColumnTexts(dialog->View(), 1), (QStringList{"c", "a", "a", "b"}));
    EXPECT_EQ(dialog->View().model()->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Checked);
    ClickHeader(dialog->View(), 2);
    EXPECT_EQ(ColumnTexts(dialog->View(), 1), (QStringList{"b", "a", "a", "c"}));
    EXPECT_EQ(dialog->View().model()->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Unchecked);
}

// In add-songs mode, column 1 is a fixed 76-pixel Action column with a symbol and a tooltip naming
// the action. The song shows in column 2 without a tooltip: green for a copy, blue for an
// undefined row.
TEST_F(ToolActionList, TheSongsToAddShowSymbolsColoursAndTooltipsInAFixedActionColumn) {
    // As the add road makes them: the file in the first text, the target's folder part in the second.
    std::vector<SyncAction> actions = {SampleAction(kActionCopy, kCopyTo2, 1, "/songs/new song.mp3", "iTunes:"),
                                       SampleAction(kActionUndefined, kUndefinedPair, 0, "/songs/unsure.mp3", "iTunes:")};
    AArray array;
    for (SyncAction& action : actions)
        array.AddPointer(&action);
    ToolActionListRequest request;
    request.kind = kToolAddSongsList;
    request.addActions = &array;
    request.actionNames = &AddSongActionNames();
    dialog = std::make_unique<ToolActionListDlg>(request);
    dialog->show();
    Drain();
    QAbstractItemModel& model = *dialog->View().model();
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Action");
    EXPECT_EQ(model.index(0, 2).data().toString(), "/songs/new song.mp3");
    EXPECT_EQ(model.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_EQ(model.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(model.index(0, 1).data(Qt::ToolTipRole).toString(), "Add Song File");
    EXPECT_FALSE(model.index(0, 2).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.index(0, 1).data(ActionListModel::kImageRole).value<QImage>().isNull());
    EXPECT_EQ(dialog->View().columnWidth(1), 76);
    const int width = dialog->View().columnWidth(1);
    DragDivider(dialog->View(), 1, 30);
    EXPECT_EQ(dialog->View().columnWidth(1), width);

    // Here an undefined song may be switched on.
    ClickCheckBox(dialog->View(), 1);
    EXPECT_EQ(actions[1].enabled, 1U);
}

// Other tools set no foreground colour or tooltip in the model. The song column fills the viewport
// beside the 27-pixel check box column.
TEST_F(ToolActionList, OtherToolsShowBlackRowsWithoutTooltips) {
    kind = kToolRemoveOrphans;
    AddRow("song", "");
    Open("Remove Orphans ");
    QAbstractItemModel& model = *dialog->View().model();
    EXPECT_FALSE(model.index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.index(0, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(dialog->View().columnWidth(1), dialog->View().viewport()->width() - 27);
}

// A song the list cuts shows whole in its tooltip; one it shows whole needs none.
TEST_F(ToolActionList, ACutSongShowsWholeInItsTooltip) {
    kind = kToolRemoveOrphans;
    const QString longSong =
        QStringLiteral("Artist - Album - ") + QString(200, QLatin1Char('x')) + QStringLiteral(" - End");
    AddRow(longSong.toUtf8().constData(), "");
    AddRow("short", "");
    Open("Remove Orphans ");
    ActionListView& view = dialog->View();
    // Sends a tooltip help event at the cell's centre and returns the text shown, or an empty
    // string if none appears.
    const auto tooltipOf = [&](int row) {
        const QPoint point = view.visualRect(view.model()->index(row, 1)).center();
        QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipOf(1), QString());
    EXPECT_EQ(tooltipOf(0), longSong);
}

// The window manager cuts a long window title wherever its bar ends; the list's own title wraps between
// words and shows whole, at the opening size and at the least one.
TEST_F(ToolActionList, TheLongestToolTitleShowsWholeAboveTheListWrappedBetweenWords) {
    kind = kToolSaveAlbumArt;
    AddRow("Band - Album - Song One", "");
    const QString title = QStringLiteral("Save Album Art to Music Files In iTunes - Files to Modify");
    Open(title.toUtf8().constData());
    EXPECT_EQ(dialog->windowTitle(), title + QStringLiteral(" - 1 / 1 items selected"));
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("listTitle"));
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    // At each size the label must be visible and complete, wrapped, tall enough for its text,
    // inside the dialog and above the list. Every word must fit the label's width, so breaks can
    // only fall between words.
    for (const QSize size : {dialog->size(), dialog->minimumSize()}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        dialog->resize(size);
        Drain();
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), title);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(dialog->rect().contains(label->geometry()));
        EXPECT_GT(dialog->View().geometry().top(), label->geometry().bottom());
        for (const QString& word : title.split(QLatin1Char(' ')))
            EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width()) << word.toStdString();
    }
    // At the least size the title takes more than one line.
    EXPECT_GT(metrics.horizontalAdvance(title), label->contentsRect().width());
    EXPECT_GE(label->height(), 2 * metrics.lineSpacing());
}

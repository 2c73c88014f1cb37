/*
 * Tests the sync action list dialog through what a user or caller can reach: clicks, keys, menu
 * commands, header clicks and resizes. The fixture fills a vector of SyncAction rows, gives the
 * dialog pointers to them, shows it and drains events. Each test then reads the caller's rows, the
 * model and the window title. The dialog writes edits straight into those rows, so most assertions
 * look at `actions` rather than the view. A parameterised suite builds the expected context menu
 * text with Submenu and Menu and compares it with BuildContextMenu's output for several
 * selections.
 */
#include "app/dialogs/SyncActionListDlg.h"

#include "DialogTestSupport.h"
#include "WidgetTestSupport.h"
#include "app/dialogs/ArrowHeaderCtrl.h"
#include "app/dialogs/SyncActionListModel.h"
#include "app/dialogs/SyncActionMenu.h"
#include "library/songlists/ADirSongDir.h"
#include "platform/ui/WindowMessages.h"
#include "sync/ASync.h"
#include "sync/SyncActionTexts.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Lines = QStringList;

// Members are destroyed in reverse order, so dialog goes before actions and sync, which it holds
// pointers to.
class SyncActionList : public ::testing::Test {
protected:
    // Calling Open again replaces the rows and builds a new dialog, as the title test does. Tests
    // that build the menu or run kind and change commands pass the fixture's sync as owner.
    void Open(std::vector<SyncAction> rows, ASync* owner = nullptr) {
        actions = std::move(rows);
        dialog = std::make_unique<SyncActionListDlg>();
        dialog->SetActionList(PointersTo(actions), owner, SyncActionTexts::ForDirectories());
        dialog->show();
        // Draining after show lets layout and column widths settle before any test measures them.
        Drain();
    }

    // Reads the flags in the caller's order, so the result does not depend on how the view is
    // sorted.
    std::vector<uint32_t> Enabled() const {
        std::vector<uint32_t> flags;
        for (const SyncAction& action : actions)
            flags.push_back(action.enabled);
        return flags;
    }

    ASync sync;
    std::vector<SyncAction> actions;
    std::unique_ptr<SyncActionListDlg> dialog;
};

// Six rows whose indices the tests rely on. Rows 0, 1 and 5 start enabled. Rows 2 and 4 are
// undefined and off. Row 3 is a disabled replace. The enabled count starts at 3.
std::vector<SyncAction> MixedRows() {
    return {
        SampleAction(kActionCopy, kCopyTo1, 1, "b", "x"),
        SampleAction(kActionDelete, kDeleteFrom2, 1, "", "c"),
        SampleAction(kActionUndefined, kUndefinedPair, 0, "u1", "u1"),
        SampleAction(kActionReplace, kReplaceIn2, 0, "a", "a"),
        SampleAction(kActionUndefined, kUndefinedPair, 0, "u2", "u2"),
        SampleAction(kActionNone, kNoActionPair, 1, "n", "n"),
    };
}

} // namespace

// An empty list reads 0 / 0. The undefined suffix appears only when at least one undefined row
// exists.
TEST_F(SyncActionList, TheTitleCountsCheckedRowsAndUndefinedActions) {
    Open({});
    EXPECT_EQ(dialog->windowTitle(), "Sync Actions to Perform - 0 / 0 actions selected");

    std::vector<SyncAction> rows(12, SampleAction(kActionCopy, kCopyTo2, 1));
    rows.insert(rows.end(), 3, SampleAction(kActionUndefined, kUndefinedPair, 0));
    Open(rows);
    EXPECT_EQ(dialog->windowTitle(),
              "Sync Actions to Perform - 12 / 15 actions selected, 3 undefined actions");
}

// Trace from 1,1,0,0,0,1: clicking row 3 gives 4 enabled, clicking row 0 gives 3, and clicking
// undefined row 2 leaves it off, so the title reads 3 / 6. Check All turns on every row except the
// two undefined ones (4 / 6). Uncheck All clears every row.
TEST_F(SyncActionList, ACheckBoxIsTheActionsEnabledFlagButUndefinedActionsStayOff) {
    Open(MixedRows());
    ClickCheckBox(dialog->View(), 3);
    EXPECT_EQ(actions[3].enabled, 1U);
    ClickCheckBox(dialog->View(), 0);
    EXPECT_EQ(actions[0].enabled, 0U);
    ClickCheckBox(dialog->View(), 2);
    EXPECT_EQ(actions[2].enabled, 0U);
    EXPECT_EQ(dialog->windowTitle(), "Sync Actions to Perform - 3 / 6 actions selected, 2 undefined actions");

    QTest::mouseClick(dialog->ButtonById(ActionListDialog::kCheckAllButton), Qt::LeftButton);
    EXPECT_EQ(Enabled(), (std::vector<uint32_t>{1, 1, 0, 1, 0, 1}));
    EXPECT_EQ(dialog->windowTitle(), "Sync Actions to Perform - 4 / 6 actions selected, 2 undefined actions");
    QTest::mouseClick(dialog->ButtonById(ActionListDialog::kUncheckAllButton), Qt::LeftButton);
    EXPECT_EQ(Enabled(), (std::vector<uint32_t>(6, 0)));
}

// TitleChanges counts writes to the window title. Checking 500 rows with one command must update
// the title once, not once per row.
TEST_F(SyncActionList, CheckAllWritesTheTitleOnce) {
    Open(std::vector<SyncAction>(500, SampleAction(kActionCopy, kCopyTo2, 0)));
    TitleChanges titles(*dialog);
    dialog->OnCommand(SyncActionMenu::kCheckAll);
    EXPECT_EQ(titles.count, 1);
    EXPECT_EQ(dialog->windowTitle(), "Sync Actions to Perform - 500 / 500 actions selected");
}

// Each expected line is the entry text followed by " #id", plus " (greyed)" when disabled. Submenu
// entries are indented by two spaces and "---" is a separator.
struct MenuCase {
    const char* name;
    std::vector<int> selected; // the first is the selection mark
    bool folders;
    Lines expected;
};

// Reuses the fixture's Open and sync with a parameter per selection case.
class SyncActionMenuCases : public SyncActionList, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SyncActionMenuCases, OfferWhatTheSelectionAllows) {
    const MenuCase& menuCase = GetParam();
    // For the song case, both sides get ADirSongDir lists. The expected submenus then leave out
    // the Create Dir and Delete Dir entries.
    if (!menuCase.folders) {
        sync.SetSideLists(ASync::kSide1, std::make_unique<ADirSongDir>(), std::make_unique<ADirSongDir>());
        sync.SetSideLists(ASync::kSide2, std::make_unique<ADirSongDir>(), std::make_unique<ADirSongDir>());
    }
    Open(MixedRows(), &sync);
    SelectRows(dialog->View(), menuCase.selected);
    // The position passed is irrelevant here because only the menu's text is compared.
    EXPECT_EQ(MenuLines(*dialog->BuildContextMenu(QPoint())), menuCase.expected) << menuCase.name;
}

// A check (first 30000) or uncheck (first 30007) submenu after its leading entries.
Lines Submenu(const char* title, int first, Lines leading, bool folders) {
    // Entry ids are offsets 1 to 6 from first. With first 30000, Check All Copy is 30001 and Check
    // All Items is 30006; with 30007, Uncheck All Items is 30013. Offsets 4 and 5 are skipped
    // without folders, so the later ids do not shift.
    const auto entry = [first](const char* text, int offset) {
        return QStringLiteral("  %1 #%2").arg(QLatin1String(text)).arg(first + offset);
    };
    // Order is title, the selection-dependent leading entries, the per-code entries, a separator,
    // then All Items.
    Lines lines = {QString::fromLatin1(title)};
    lines += leading;
    lines << entry("All Copy Actions", 1) << entry("All Delete Actions", 2)
          << entry("All Replace Actions", 3);
    if (folders)
        lines << entry("All Create Dir Actions", 4) << entry("All Delete Dir Actions", 5);
    lines << QStringLiteral("  ---") << entry("All Items", 6);
    return lines;
}

// The expected menu is the main entries, then the check submenu, then the uncheck submenu.
Lines Menu(Lines main, Lines checkLeading, Lines uncheckLeading, bool folders = true) {
    return main + Submenu("Check Items:", 30000, checkLeading, folders) +
           Submenu("Uncheck Items:", 30007, uncheckLeading, folders);
}

// With nothing selected only the fixed entries remain. One copy row offers its single change and
// its kind entry. Two rows of different kinds grey the change and offer Selected Items. Two
// undefined rows offer both Replace directions. A kind-none row gets only the separators.
INSTANTIATE_TEST_SUITE_P(
    Selections, SyncActionMenuCases,
    ::testing::Values(
        MenuCase{"nothing selected", {}, true, Menu({}, {}, {})},
        MenuCase{"one copy",
                 {0},
                 true,
                 Menu({"Change to: Delete in Directory 2 #30034", "---"},
                      {"  All Copy to Directory 1 Actions #30014", "  ---"},
                      {"  All Copy to Directory 1 Actions #30024", "  ---"})},
        MenuCase{"two kinds",
                 {0, 1},
                 true,
                 Menu({"Change to: Delete in Directory 2 #30034 (greyed)", "---"},
                      {"  Selected Items #30000", "  ---"}, {"  Selected Items #30007", "  ---"})},
        MenuCase{
            "two undefined",
            {2, 4},
            true,
            Menu({"Set to: Replace in Directory 1 #30041", "Set to: Replace in Directory 2 #30040", "---"},
                 {"  Selected Items #30000", "  ---"}, {"  Selected Items #30007", "  ---"})},
        MenuCase{"one without a kind entry", {5}, true, Menu({}, {"  ---"}, {"  ---"})},
        MenuCase{"songs have no folders",
                 {3},
                 false,
                 Menu({"Change to: Replace in Directory 1 #30039", "---"},
                      {"  All Replace in Directory 2 Actions #30019", "  ---"},
                      {"  All Replace in Directory 2 Actions #30029", "  ---"}, false)}),
    [](const ::testing::TestParamInfo<MenuCase>& info) {
        // Test names may not contain spaces, so each space in a case name becomes an underscore.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Trace from 1,1,0,0,0,1. 30008 (30007 + 1, uncheck All Copy) turns off row 0. 30019 checks by
// display index and turns on the Replace in Directory 2 row 3. Checking the selection {0, 2, 4}
// turns row 0 back on, while undefined rows 2 and 4 stay off.
TEST_F(SyncActionList, KindCommandsCheckByCodeOrDisplayIndexAndSelectedSkipsUndefined) {
    Open(MixedRows(), &sync);
    dialog->OnCommand(30008); // uncheck all copies
    EXPECT_EQ(Enabled(), (std::vector<uint32_t>{0, 1, 0, 0, 0, 1}));
    dialog->OnCommand(30019); // check all "Replace in Directory 2"
    EXPECT_EQ(Enabled(), (std::vector<uint32_t>{0, 1, 0, 1, 0, 1}));
    SelectRows(dialog->View(), {0, 2, 4});
    dialog->OnCommand(30000); // check the selection
    EXPECT_EQ(Enabled(), (std::vector<uint32_t>{1, 1, 0, 1, 0, 1}));
}

// Giving each row distinct paths per side makes it visible which path ends up where after a
// change.
TEST_F(SyncActionList, DecidingUndefinedActionsSwitchesThemOnAndTheUndefinedCountFollows) {
    std::vector<SyncAction> rows = MixedRows();
    for (SyncAction& row : rows) {
        row.pathA = AString("/one/") + row.text1;
        row.pathB = AString("/two/") + row.text2;
    }
    Open(rows, &sync);
    SelectRows(dialog->View(), {2});
    // Setting row 2 to Replace in Directory 1 sets its display index and code and enables it. Its
    // pathA becomes the directory 2 path, while column 1 still shows the first side's text. One
    // undefined row remains, so the title reads 4 / 6 with the suffix.
    dialog->OnCommand(30041); // Set to: Replace in Directory 1
    EXPECT_EQ(actions[2].displayIndex, static_cast<uint32_t>(kReplaceIn1));
    EXPECT_EQ(actions[2].code, static_cast<uint32_t>(kActionReplace));
    EXPECT_EQ(actions[2].enabled, 1U);
    EXPECT_EQ(actions[2].pathA, AString("/two/u1"));
    EXPECT_EQ(dialog->View().model()->index(2, 1).data().toString(), "/one/u1");
    EXPECT_EQ(dialog->windowTitle(), "Sync Actions to Perform - 4 / 6 actions selected, 1 undefined actions");
    SelectRows(dialog->View(), {4});
    // Deciding the last undefined row gives 5 / 6 and drops the undefined suffix.
    dialog->OnCommand(30040);
    EXPECT_EQ(actions[4].displayIndex, static_cast<uint32_t>(kReplaceIn2));
    EXPECT_EQ(dialog->windowTitle(), "Sync Actions to Perform - 5 / 6 actions selected");

    // A change that does not fit a selected row leaves it alone.
    SelectRows(dialog->View(), {0, 1});
    // Row 0, a copy, becomes a delete. Row 1 is already Delete from Directory 2 and keeps its
    // texts.
    dialog->OnCommand(30034);
    EXPECT_EQ(actions[0].displayIndex, static_cast<uint32_t>(kDeleteFrom2));
    EXPECT_EQ(actions[1].displayIndex, static_cast<uint32_t>(kDeleteFrom2));
    EXPECT_EQ(actions[1].text2, AString("c"));
}

// The expected order a, b, C shows the comparison ignores case. A third click goes back to
// ascending instead of leaving the column unsorted.
TEST_F(SyncActionList, AColumnSortsAscendingDescendingAndAscendingAgainWithTheArrow) {
    Open({SampleAction(kActionCopy, kCopyTo2, 1, "b"), SampleAction(kActionCopy, kCopyTo2, 1, "C"),
          SampleAction(kActionCopy, kCopyTo2, 1, "a")});
    ActionListView& view = dialog->View();
    ClickHeader(view, 1);
    EXPECT_EQ(ColumnTexts(view, 1), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(view.Header().ArrowColumn(), 1);
    EXPECT_TRUE(view.Header().ArrowAscending());
    ClickHeader(view, 1);
    EXPECT_EQ(ColumnTexts(view, 1), (QStringList{"C", "b", "a"}));
    EXPECT_FALSE(view.Header().ArrowAscending());
    ClickHeader(view, 1);
    EXPECT_EQ(ColumnTexts(view, 1), (QStringList{"a", "b", "C"}));
    EXPECT_TRUE(view.Header().ArrowAscending());
    // The caller's actions keep their order.
    EXPECT_EQ(actions[0].text1, AString("b"));
}

// Columns 0 and 2 stay at 27 and 76 pixels, and the two sides split what is left; an odd pixel
// goes to column 0. For example, a 600-pixel viewport leaves 497, so sides get 248 each and column
// 0 gets 28.
TEST_F(SyncActionList, FixedColumnsKeepTheirWidthsAndTheSidesShareTheRest) {
    Open(MixedRows());
    ActionListView& view = dialog->View();
    const auto expectLayout = [&] {
        const int rest = view.viewport()->width() - 27 - 76;
        EXPECT_EQ(view.columnWidth(0), 27 + rest % 2);
        EXPECT_EQ(view.columnWidth(2), 76);
        EXPECT_EQ(view.columnWidth(1), rest / 2);
        EXPECT_EQ(view.columnWidth(3), rest / 2);
    };
    expectLayout();
    const QSize opened = dialog->size() - QSize(2, 2);
    // The least size is half the opened size less 2 pixels per axis; for example, 802 x 602 gives
    // 400 x 300.
    EXPECT_EQ(dialog->MinimumTrackSize(), opened / 2);
    dialog->resize(dialog->size() + QSize(101, 40));
    Drain();
    expectLayout();
    QPushButton* cancel = dialog->ButtonById(ActionListDialog::kCancelButton);
    // Cancel sits 7 pixels in from the right edge, with a 16-pixel gap between the list's bottom
    // and the button's top.
    EXPECT_EQ(cancel->geometry().right(), dialog->width() - 7);
    EXPECT_EQ(dialog->View().geometry().bottom() + 1 + 16, cancel->y());

    const int width0 = view.columnWidth(0);
    // Dragging the fixed column's divider changes nothing, while a side column's divider follows
    // the drag.
    DragDivider(view, 0, 30);
    EXPECT_EQ(view.columnWidth(0), width0);
    const int width1 = view.columnWidth(1);
    DragDivider(view, 1, -30);
    EXPECT_EQ(view.columnWidth(1), width1 - 30);
}

// Long song texts on one side, short ones on the other: at the size the list opens with, the short
// side gives its spare room, so that no song is cut while the other side still shows whole.
TEST_F(SyncActionList, ASideOfShortTextsGivesItsRoomToTheSongs) {
    const char* song1 = "iTunes: Rock; Test Artist; Test Album; Song 1; mp3";
    const char* song2 = "iTunes: Rock; Test Artist; Test Album; Song 2; mp3";
    Open({SampleAction(kActionCopy, kCopyTo2, 1, song1, "iPod: Pod"),
          SampleAction(kActionCopy, kCopyTo2, 1, song2, "iPod: Pod"),
          SampleAction(kActionReplace, kReplaceIn2, 1, "iTunes: Jazz; Trio; Blue Night; Blue; m4a",
                       "iPod: Jazz; Blue")});
    ActionListView& view = dialog->View();
    // The texts a column shows cut at its width.
    const auto cut = [&](int column, int width) {
        // The room left for text excludes the delegate's inset on both sides.
        const int room = width - 2 * ActionRowDelegate::kTextInset;
        QStringList cut;
        for (const QString& text : ColumnTexts(view, column)) {
            // A text counts as cut when middle eliding at that room changes it.
            if (view.fontMetrics().elidedText(text, Qt::ElideMiddle, room) != text)
                cut.append(text);
        }
        return cut;
    };
    const int rest = view.viewport()->width() - view.columnWidth(0) - view.columnWidth(2);
    // An even split must cut a song, otherwise the test could not tell sharing from halving.
    ASSERT_FALSE(cut(1, rest / 2).isEmpty()) << "the songs must need more than half to show the fault";
    EXPECT_EQ(cut(1, view.columnWidth(1)), QStringList());
    EXPECT_EQ(cut(3, view.columnWidth(3)), QStringList());
    // The two sides together still fill exactly the space left by the fixed columns.
    EXPECT_EQ(view.columnWidth(1) + view.columnWidth(3), rest);
}

// Ctrl+A selects all six rows. The action column's tooltip names the action, each side shows its
// own text, and the check box column has no tooltip.
TEST_F(SyncActionList, CtrlASelectsEveryRowAndTooltipsNameTheCells) {
    Open(MixedRows());
    ActionListView& view = dialog->View();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedRows().size(), 6U);
    EXPECT_EQ(view.model()->index(0, 2).data(Qt::ToolTipRole).toString(), "Copy to Directory 1");
    EXPECT_EQ(view.model()->index(0, 1).data(Qt::ToolTipRole).toString(), "b");
    EXPECT_EQ(view.model()->index(0, 3).data(Qt::ToolTipRole).toString(), "x");
    EXPECT_FALSE(view.model()->index(0, 0).data(Qt::ToolTipRole).isValid());
}

// A wheel turned over a button reaches the dialog, as the button does not take it.
TEST_F(SyncActionList, TheWheelOverTheDialogScrollsTheList) {
    Open(std::vector<SyncAction>(200, SampleAction(kActionCopy, kCopyTo2, 1, "song")));
    const QPoint point = dialog->ButtonById(ActionListDialog::kCheckAllButton)->geometry().center();
    QWheelEvent wheel(point, dialog->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dialog.get(), &wheel);
    EXPECT_GT(dialog->View().verticalScrollBar()->value(), 0);
}

// With 20000 rows, End has to move far past the visible page. Each key leaves a single selected,
// visible row.
TEST_F(SyncActionList, HomeAndEndGoToTheFirstAndLastRowAsTheOtherKeysDo) {
    constexpr int kRows = 20000;
    Open(std::vector<SyncAction>(kRows, SampleAction(kActionCopy, kCopyTo2, 1, "song")));
    ActionListView& view = dialog->View();
    view.setFocus();
    SelectRows(view, {5});
    const auto shows = [&](int row) {
        return view.viewport()->rect().intersects(view.visualRect(view.model()->index(row, 1)));
    };

    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.SelectedRows(), std::vector<int>{kRows - 1});
    EXPECT_EQ(view.currentIndex().row(), kRows - 1);
    EXPECT_TRUE(shows(kRows - 1));

    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.SelectedRows(), std::vector<int>{0});
    EXPECT_TRUE(shows(0));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);

    // Shift+End extends from the current row 0 through the last row, selecting every row.
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedRows().size(), size_t{kRows});
}

// The queued act runs once Run's event loop has started, and Run's result is returned. Escape and
// the close box give cancel, while Return gives OK.
TEST_F(SyncActionList, EscapeAndTheCloseBoxCancelWhileEnterExecutes) {
    Open(MixedRows());
    const auto answer = [&](const std::function<void()>& act) {
        QTimer::singleShot(0, dialog.get(), act);
        return dialog->Run();
    };
    EXPECT_EQ(answer([&] { QTest::keyClick(&dialog->View(), Qt::Key_Escape); }), nativeui::kIdCancel);
    EXPECT_EQ(answer([&] { dialog->close(); }), nativeui::kIdCancel);
    EXPECT_EQ(answer([&] { QTest::keyClick(&dialog->View(), Qt::Key_Return); }), nativeui::kIdOk);
}

// Sending the context menu event blocks in the menu's loop. The queued lambda runs inside that
// loop: it waits for the popup, records its lines and triggers the first entry with Return.
TEST_F(SyncActionList, ARightClickOnTheListOpensTheMenuAndItsChoiceRuns) {
    Open(MixedRows(), &sync);
    SelectRows(dialog->View(), {0});
    QStringList shown;
    QTimer::singleShot(0, [&] {
        SpinUntil([] { return QApplication::activePopupWidget() != nullptr; });
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = MenuLines(*menu);
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint point = dialog->View().visualRect(dialog->View().model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, dialog->View().viewport()->mapToGlobal(point));
    QApplication::sendEvent(dialog->View().viewport(), &event);
    EXPECT_EQ(shown.first(), "Change to: Delete in Directory 2 #30034");
    // The chosen first entry is the change to Delete in Directory 2, and it is written into the
    // caller's row 0.
    EXPECT_EQ(actions[0].displayIndex, static_cast<uint32_t>(kDeleteFrom2));
}

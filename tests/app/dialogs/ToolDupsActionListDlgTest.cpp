/*
 * Builds rows for the duplicates tool dialog from group sizes, opens the dialog over them and
 * drives it with cell and header clicks, selections and commands. It then checks the rows' checked
 * and keep flags, the model's cell texts and colours, the sort order and the column widths. The
 * fixture owns the rows vector and the dialog reaches it only through a pointer in the request, so
 * Open must come after AddGroups, and each change the dialog makes shows up in rows. Groups are
 * numbered from 1, in the order their sizes are given.
 */
#include "app/dialogs/ToolDupsActionListDlg.h"

#include "DialogTestSupport.h"
#include "WidgetTestSupport.h"
#include "app/dialogs/ArrowHeaderCtrl.h"
#include "app/dialogs/DuplicatesListModel.h"
#include "app/dialogs/ToolDupsActionList.h"

#include <QColor>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Added to a plain seconds count when a test sets fileDate; the details test expects 1591012800
// plus this shift to show as 06/01/2020 12:00:00 PM.
constexpr uint64_t kEpochShift = 2082830400ULL;

class DuplicatesList : public ::testing::Test {
protected:
    // Groups of copies; the first copy of each group is kept.
    void AddGroups(std::initializer_list<int> sizes) {
        // Incremented before its first use, so the first group is 1, not 0.
        uint32_t group = 0;
        for (const int size : sizes) {
            ++group;
            // Index of this group's first row, handed to MakeKeptRow once all copies are in.
            const size_t first = rows.size();
            for (int copy = 0; copy < size; ++copy) {
                auto row = std::make_unique<SongToolAction>();
                row->kind = kToolRemoveDuplicates;
                row->group = group;
                row->checked = 0;
                row->displayText = AString(("song " + std::to_string(group)).c_str());
                // One path per copy, so group 2 copy 1 is /music/2/1; the sort test reads the view
                // order back through these paths.
                row->fullPath =
                    AString(("/music/" + std::to_string(group) + "/" + std::to_string(copy)).c_str());
                // Sizes differ per copy, so copy 1 of a group shows 1001 in the details.
                row->fileSize = 1000 + copy;
                rows.push_back(std::move(row));
            }
            MakeKeptRow(rows, first);
        }
    }

    // Must follow AddGroups, because the request points at rows rather than holding them; the
    // dialog is shown and events drained before any click.
    void Open() {
        ToolActionListRequest request;
        request.kind = kToolRemoveDuplicates;
        request.title = AString("Remove Duplicates From iPod - Songs to Remove");
        request.rows = &rows;
        dialog = std::make_unique<ToolDupsActionListDlg>(request);
        dialog->show();
        Drain();
    }

    // A click on the middle of the check box that a group's first row shows.
    void ClickGroupBox(int row) {
        ClickCell(dialog->View(), row, DuplicatesListModel::kCheckColumn,
                  QPoint(DuplicatesListModel::kCheckBoxInset + 6, ActionListView::kRowHeight / 2));
    }

    // The flags come out in the order rows was built, not in the view's order after a sort.
    std::vector<uint32_t> Checked() const {
        std::vector<uint32_t> flags;
        for (const auto& row : rows)
            flags.push_back(row->checked);
        return flags;
    }

    SongToolActions rows;
    std::unique_ptr<ToolDupsActionListDlg> dialog;
};

} // namespace

TEST_F(DuplicatesList, CheckingARowChecksItsGroupAndTheTitleCountsGroups) {
    // {2, 3, 1, 2, 2} gives rows 0-1, 2-4, 5, 6-7 and 8-9. Clicking the boxes on rows 0, 2 and 6
    // checks groups 1, 2 and 4, which is seven rows and 3 of 5 groups in the title.
    AddGroups({2, 3, 1, 2, 2});
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Remove Duplicates From iPod - Songs to Remove - 0 / 5 items selected");
    const auto* title = dialog->findChild<QLabel*>(QStringLiteral("listTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Remove Duplicates From iPod - Songs to Remove");
    EXPECT_GT(dialog->View().geometry().top(), title->geometry().bottom());
    for (const int row : {0, 2, 6})
        ClickGroupBox(row);
    EXPECT_EQ(Checked(), (std::vector<uint32_t>{1, 1, 1, 1, 1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(dialog->windowTitle(), "Remove Duplicates From iPod - Songs to Remove - 3 / 5 items selected");

    // The second row of a group has no check box.
    ClickGroupBox(3);
    EXPECT_EQ(Checked()[2], 1U);
    EXPECT_FALSE(dialog->Model().index(3, 0).data(ActionListModel::kImageRole).isValid());

    // Rows 7 and 8 straddle groups 4 and 5; after command 30000, group 4 stays checked and both
    // rows of group 5 become checked. Command 30003 then clears all ten.
    SelectRows(dialog->View(), {7, 8});
    dialog->OnCommand(30000);
    EXPECT_EQ(Checked(), (std::vector<uint32_t>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1}));
    dialog->OnCommand(30003);
    EXPECT_EQ(Checked(), std::vector<uint32_t>(10, 0));
    EXPECT_EQ(dialog->windowTitle(), "Remove Duplicates From iPod - Songs to Remove - 0 / 5 items selected");
}

TEST_F(DuplicatesList, TheKeepRadioMovesTheKeepOnlyInACheckedGroup) {
    AddGroups({3});
    Open();
    ToolDupsActionList& view = dialog->View();
    // While the group is unchecked, a click on another copy's keep cell leaves the keep on row 0.
    ClickCell(view, 2, DuplicatesListModel::kKeepColumn);
    EXPECT_EQ(rows[0]->keep, 1U);
    EXPECT_EQ(rows[2]->keep, 0U);

    ClickGroupBox(0);
    // Once the group is checked, the keep moves to row 2; every other copy's keptRow then points
    // at row 2, and row 2's own keptRow is null.
    ClickCell(view, 2, DuplicatesListModel::kKeepColumn);
    EXPECT_EQ(rows[2]->keep, 1U);
    EXPECT_EQ(rows[2]->keptRow, nullptr);
    EXPECT_EQ(rows[0]->keep, 0U);
    EXPECT_EQ(rows[0]->keptRow, rows[2].get());
    EXPECT_EQ(rows[1]->keptRow, rows[2].get());
    EXPECT_EQ(dialog->windowTitle(), "Remove Duplicates From iPod - Songs to Remove - 1 / 1 items selected");
}

TEST_F(DuplicatesList, FileDetailsShowAQuestionMarkForNothingKnown) {
    AddGroups({2});
    // A zero date and size, plus duration and bit rate left as built, show "?"; an empty account
    // shows an empty cell, and no pictures shows NO.
    rows[0]->fileDate = 0;
    rows[0]->fileSize = 0;
    rows[1]->fileDate = 1591012800ULL + kEpochShift;
    rows[1]->duration = 75;
    rows[1]->bitRate = 192;
    rows[1]->hasPictures = 1;
    rows[1]->accountName = AString("me@x.com");
    Open();
    const QAbstractItemModel& model = dialog->Model();
    const auto cells = [&](int row) {
        QStringList texts;
        for (int column = DuplicatesListModel::kFileColumn; column < DuplicatesListModel::kColumnCount;
             ++column)
            texts << model.index(row, column).data().toString();
        return texts;
    };
    EXPECT_EQ(cells(0), (QStringList{"/music/1/0", "?", "?", "?", "?", "", "NO"}));
    EXPECT_EQ(cells(1), (QStringList{"/music/1/1", "06/01/2020 12:00:00 PM", "1001", "1:15", "192",
                                     "me@x.com", "YES"}));
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds; under an hour no hour field appears, so 59
    // gives 0:59.
    EXPECT_EQ(DuplicatesListModel::FormatDuration(3725), "1:02:05");
    EXPECT_EQ(DuplicatesListModel::FormatDuration(59), "0:59");
}

TEST_F(DuplicatesList, GroupsAlternateColoursAndUncheckedRowsAreGrey) {
    // Rows 0-1 are group 1, row 2 is group 2 and row 3 is group 3; the background alternates by
    // group, not by row, giving a, a, b, a.
    AddGroups({2, 1, 1});
    rows[3]->checked = 1;
    Open();
    const QAbstractItemModel& model = dialog->Model();
    const auto background = [&](int row) {
        return model.index(row, 1).data(Qt::BackgroundRole).value<QColor>();
    };
    const QColor a(237, 243, 254);
    const QColor b(255, 255, 255);
    EXPECT_EQ((std::vector<QColor>{background(0), background(1), background(2), background(3)}),
              (std::vector<QColor>{a, a, b, a}));
    EXPECT_TRUE(model.index(0, 1).data(Qt::ForegroundRole).isValid());
    // Only the checked row 3 lacks a foreground; the unchecked row 0 has one.
    EXPECT_FALSE(model.index(3, 1).data(Qt::ForegroundRole).isValid());
    // The second copy of a group leaves column 1 empty.
    EXPECT_EQ(model.index(1, 1).data().toString(), "");
}

TEST_F(DuplicatesList, OnlyTheCheckSongAndFileColumnsSort) {
    AddGroups({1, 2});
    rows[0]->checked = 1;
    Open();
    ToolDupsActionList& view = dialog->View();
    // Neither the keep column nor the size column sorts, so no header arrow shows after those
    // clicks.
    ClickHeader(view, DuplicatesListModel::kKeepColumn);
    ClickHeader(view, DuplicatesListModel::kSizeColumn);
    EXPECT_EQ(view.Header().ArrowColumn(), ArrowHeaderCtrl::kNoColumn);
    // Sorting by song puts group 2 first and, within it, copy 1 before copy 0.
    ClickHeader(view, DuplicatesListModel::kSongColumn);
    EXPECT_EQ(ColumnTexts(view, DuplicatesListModel::kFileColumn),
              (QStringList{"/music/2/1", "/music/2/0", "/music/1/0"}));
    // Sorting by the check column puts the checked group 1 first and keeps group 2 in its previous
    // order; the song name shows only on the first row of each group as viewed.
    ClickHeader(view, DuplicatesListModel::kCheckColumn);
    EXPECT_EQ(ColumnTexts(view, DuplicatesListModel::kFileColumn),
              (QStringList{"/music/1/0", "/music/2/1", "/music/2/0"}));
    EXPECT_EQ(ColumnTexts(view, DuplicatesListModel::kSongColumn), (QStringList{"song 1", "song 2", ""}));
}

TEST_F(DuplicatesList, ANarrowListKeepsSongAndFileAtAHundredPixels) {
    AddGroups({1});
    Open();
    ToolDupsActionList& view = dialog->View();
    // At the dialog's minimum width, the song and file columns stop shrinking at 100 pixels each.
    dialog->resize(dialog->minimumWidth(), dialog->height());
    Drain();
    EXPECT_EQ(view.columnWidth(DuplicatesListModel::kSongColumn), 100);
    EXPECT_EQ(view.columnWidth(DuplicatesListModel::kFileColumn), 100);
    dialog->resize(1600, dialog->height());
    Drain();
    int fixed = 0;
    for (int column = DuplicatesListModel::kKeepColumn; column < DuplicatesListModel::kColumnCount; ++column)
        fixed += column == DuplicatesListModel::kFileColumn ? 0 : view.columnWidth(column);
    // Song takes half of what is left after 27 pixels and the other columns, and the check column
    // takes 27 plus any odd pixel; a rest of 901 gives song 450 and check 28.
    const int rest = view.viewport()->width() - 27 - fixed;
    EXPECT_EQ(view.columnWidth(DuplicatesListModel::kSongColumn), rest / 2);
    EXPECT_EQ(view.columnWidth(DuplicatesListModel::kCheckColumn), 27 + rest % 2);
}

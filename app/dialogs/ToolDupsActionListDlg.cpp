/*
 * Shows a checkable list of duplicate songs from a tool request, with a title that counts checked
 * rows against groups. The constructor gives the request's rows to a DuplicatesListModel and ties
 * the model's check changes to RewriteTitle. FitColumns then measures the widths once into
 * m_fixedWidths and sizes the window. LayoutColumns reapplies those stored widths and splits what
 * is left between song and file, so it sets no fixed widths until FitColumns has run. The context
 * menu and commands go to ItemCheckMenu, which works on the view's selection and the model's
 * checks.
 */
#include "app/dialogs/ToolDupsActionListDlg.h"

#include "app/dialogs/ActionListView.h"
#include "app/dialogs/DuplicatesListModel.h"
#include "app/dialogs/ItemCheckMenu.h"
#include "app/dialogs/ToolDupsActionList.h"
#include "app/dialogs/ToolListTitle.h"
#include "widgets/QtText.h"

#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <array>

namespace {

// A model column paired with the least width in pixels it may take.
struct FixedWidth {
    int column;
    int width; // the least width; wider where the header or a cell needs it
};

// Song and file are absent here: they get what these eight leave, in LayoutColumns.
constexpr std::array<FixedWidth, 8> kFixedWidths = {{
    {DuplicatesListModel::kCheckColumn, ActionListView::kCheckColumnWidth},
    {DuplicatesListModel::kKeepColumn, 39},
    {DuplicatesListModel::kDateColumn, 140},
    {DuplicatesListModel::kSizeColumn, 80},
    {DuplicatesListModel::kDurationColumn, 56},
    {DuplicatesListModel::kBitRateColumn, 47},
    {DuplicatesListModel::kAppleIdColumn, 140},
    {DuplicatesListModel::kAlbumArtColumn, 62},
}};

} // namespace

ToolDupsActionListDlg::ToolDupsActionListDlg(const ToolActionListRequest& request)
    : ActionListDialog(kListTemplate, ItemCheckMenu::kCheckAll, ItemCheckMenu::kUncheckAll),
      m_model(std::make_unique<DuplicatesListModel>()), m_view(std::make_unique<ToolDupsActionList>(this)) {
    SetBaseTitle(ToolListTitle(request.title));
    ShowTitleAboveList();
    m_view->setObjectName(QStringLiteral("ctl_1035"));
    m_view->setGeometry(Pixels(kListTemplate.list));
    m_view->SetDuplicatesModel(m_model.get());
    m_view->SetFixedColumns({DuplicatesListModel::kCheckColumn, DuplicatesListModel::kKeepColumn});
    m_view->SetSortableColumns({DuplicatesListModel::kCheckColumn, DuplicatesListModel::kSongColumn,
                                DuplicatesListModel::kFileColumn});
    // Every change of checks rewrites the count in the title.
    m_model->SetChecksChanged([this] { RewriteTitle(); });
    m_model->SetRows(request.rows);
    SetListArea(m_view.get(), m_view.get());
    // Runs after the rows are set and the view is placed, because it measures the widths the cells
    // need.
    FitColumns();
    FinishOpening();
    m_view->setFocus();
}

ToolDupsActionListDlg::~ToolDupsActionListDlg() = default;

void ToolDupsActionListDlg::RewriteTitle() {
    // For example, 3 checked rows among 2 groups give a title counting 3 of 2 "items".
    WriteCountTitle(m_model->CheckedCount(), m_model->GroupCount(), "items");
}

int ToolDupsActionListDlg::FittedWidth(int column, int least) const {
    // The larger of the least width and what header and cells need: a least width of 140 with
    // cells needing 152 gives 152.
    return std::max(least, m_view->FittingWidth(column));
}

// The fixed columns fit their headers and cells; the window opens wide enough for song and file to
// fit theirs too, as far as the screen allows.
void ToolDupsActionListDlg::FitColumns() {
    // The sum starts with the frame on both sides and room for the vertical scroll bar.
    int wanted = 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    // Each fixed width is stored for LayoutColumns and added to the wanted window width.
    for (const FixedWidth& fixed : kFixedWidths) {
        const int width = FittedWidth(fixed.column, fixed.width);
        m_fixedWidths.push_back({fixed.column, width});
        wanted += width;
    }
    // The two share evenly what the fixed columns leave.
    wanted += 2 * std::max(FittedWidth(DuplicatesListModel::kSongColumn, kSharedColumnFloor),
                           FittedWidth(DuplicatesListModel::kFileColumn, kSharedColumnFloor));
    // With no screen there is no limit, so the room is the wanted width itself.
    const int room = screen() ? screen()->availableGeometry().width() : wanted;
    // The window never shrinks here: at 600 wide, wanting 900 with 800 of screen, it becomes 800.
    resize(std::max(width(), std::min(wanted, room)), height());
}

// Song and file share the rest; narrower than the least shared width they keep a floor each.
void ToolDupsActionListDlg::LayoutColumns() {
    // The widths measured once in FitColumns, not measured again on each layout.
    for (const auto& [column, width] : m_fixedWidths)
        m_view->setColumnWidth(column, width);
    const int rest =
        m_view->RestOfWidth({DuplicatesListModel::kSongColumn, DuplicatesListModel::kFileColumn});
    // Only a rest above the least shared width is divided; otherwise both columns drop to their
    // floor.
    if (rest > kLeastSharedWidth) {
        m_view->ShareRestOfWidth(DuplicatesListModel::kSongColumn, DuplicatesListModel::kFileColumn,
                                 DuplicatesListModel::kCheckColumn);
        return;
    }
    m_view->setColumnWidth(DuplicatesListModel::kSongColumn, kSharedColumnFloor);
    m_view->setColumnWidth(DuplicatesListModel::kFileColumn, kSharedColumnFloor);
}

std::unique_ptr<QMenu> ToolDupsActionListDlg::BuildContextMenu(const QPoint&) {
    auto main = std::make_unique<QMenu>();
    // The submenus depend on how many rows are selected.
    ItemCheckMenu::AddSubmenus(*main, m_view->SelectedRows().size());
    return main;
}

void ToolDupsActionListDlg::OnCommand(int id) {
    ItemCheckMenu::OnCommand(id, *m_view, *m_model);
}

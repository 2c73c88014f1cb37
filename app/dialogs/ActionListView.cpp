/*
 * Sets up a table view whose rows are all kRowHeight high and whose cells ActionRowDelegate
 * paints, then adds what the dialogs need on top. A header click goes through SortToggle to the
 * model's Sort and the header's arrow. A left click on a check box, or Space, goes to the model's
 * ToggleCheck instead of the selection. Painting runs in three passes: the fill right of and below
 * the rows, the base table, then the grid lines. The dialogs lay out their columns from the
 * client-resize callback with RestOfWidth, ShareRestOfWidth and FittingWidth.
 */
#include "app/dialogs/ActionListView.h"

#include "app/dialogs/ActionListModel.h"
#include "app/dialogs/ArrowHeaderCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

const QColor kGridColor(217, 217, 217);
// Each grid line lies this far left of its column's right edge.
constexpr int kGridInset = 2;

} // namespace

ActionListView::ActionListView(QWidget* parent, const ActionRowDelegate::Colors& colors,
                               ArrowHeaderCtrl* header)
    : QTableView(parent), m_header(header ? header : new ArrowHeaderCtrl(this)),
      m_delegate(new ActionRowDelegate(colors, this)) {
    setHorizontalHeader(m_header);
    // Zero lets setColumnWidth narrow a column below the style's minimum, as ShareRestOfWidth may
    // do when the rest is small.
    m_header->setMinimumSectionSize(0);
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    // The rows stay exactly kRowHeight high, which PaintBeyondRows relies on when it steps its
    // stripes by that height below the last row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    QObject::connect(m_header, &QHeaderView::sectionClicked, this,
                     [this](int column) { SortToggle(column); });
}

// This makes every column user-resizable, so SetFixedColumns must come after this call or its
// settings are lost.
void ActionListView::SetListModel(ActionListModel* model) {
    m_model = model;
    setModel(model);
    for (int column = 0; column < model->columnCount(); ++column)
        m_header->setSectionResizeMode(column, QHeaderView::Interactive);
}

void ActionListView::SetFixedColumns(const std::set<int>& columns) {
    for (const int column : columns)
        m_header->setSectionResizeMode(column, QHeaderView::Fixed);
}

void ActionListView::SetSortableColumns(const std::set<int>& columns) {
    m_sortable = columns;
    m_allSortable = false;
}

void ActionListView::SortToggle(int column) {
    if (!m_model || (!m_allSortable && !m_sortable.count(column)))
        return;
    // Trace for column 2: with no sort it sorts ascending and remembers 2. A second click finds 2
    // remembered, sorts descending and forgets it, so a third click is ascending again. A click on
    // another column is always ascending. After a descending sort SortColumn returns kNoSort while
    // the header still shows the arrow.
    const bool ascending = column != m_sortColumn;
    m_model->Sort(column, ascending);
    m_sortColumn = ascending ? column : kNoSort;
    m_header->SetArrow(column, ascending);
}

void ActionListView::ClearSort() {
    m_sortColumn = kNoSort;
    m_header->SetArrow(ArrowHeaderCtrl::kNoColumn, true);
}

int ActionListView::RestOfWidth(std::initializer_list<int> excluded) const {
    // Example: a 500-pixel viewport with columns of 27 and 76, and column 2 excluded, leaves 397.
    // The result is negative when the other columns are wider than the viewport.
    int rest = viewport()->width();
    for (int column = 0; column < m_header->count(); ++column) {
        if (std::find(excluded.begin(), excluded.end(), column) == excluded.end())
            rest -= columnWidth(column);
    }
    return rest;
}

void ActionListView::ShareRestOfWidth(int first, int second, int oddPixelColumn) {
    const int rest = RestOfWidth({first, second});
    const int half = rest / 2;
    const int firstNeeds = FittingWidth(first);
    const int secondNeeds = FittingWidth(second);
    // If both fit in half, or neither does, they get even halves. Example: a rest of 401 gives
    // each 200 and the odd pixel to the third column. That column's own width is counted in the
    // rest, so it gains the pixel on top of what it had.
    if ((firstNeeds <= half) == (secondNeeds <= half)) {
        setColumnWidth(first, half);
        setColumnWidth(second, half);
        setColumnWidth(oddPixelColumn, columnWidth(oddPixelColumn) + rest % 2);
        return;
    }
    // Example with a rest of 401: the first needs 80 and the second 350, so the first is short and
    // keeps max(80, 51) = 80 while the second gets 321. Had the second needed 300, the first would
    // get max(80, 101) = 101.
    const bool firstIsShort = firstNeeds <= half;
    const int shortColumn = firstIsShort ? first : second;
    const int longColumn = firstIsShort ? second : first;
    // The short column keeps what its texts need; more only when the long one has all it needs.
    const int shortWidth = std::max(FittingWidth(shortColumn), rest - FittingWidth(longColumn));
    setColumnWidth(shortColumn, shortWidth);
    setColumnWidth(longColumn, rest - shortWidth);
}

int ActionListView::FittingWidth(int column) const {
    return std::max(sizeHintForColumn(column), m_header->sectionSizeHint(column));
}

std::vector<int> ActionListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int ActionListView::SelectionMark() const {
    // The current index is where the last click or arrow key left the cursor; a Ctrl+click that
    // deselects that row makes the result -1.
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel() ||
        !selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

QStyleOptionViewItem ActionListView::CellOption(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return option;
}

bool ActionListView::TakePress(const QModelIndex& index, const QPoint& point) {
    // Only a press inside the box of the check column toggles. Elsewhere in that cell, and where
    // CheckBoxRect is empty, the press selects as usual.
    if (!m_model || index.column() != m_model->CheckColumn())
        return false;
    if (!m_delegate->CheckBoxRect(CellOption(index), index).contains(point))
        return false;
    m_model->ToggleCheck(index.row());
    return true;
}

void ActionListView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // A taken press skips the base, so toggling a box leaves the selection and the current row as
    // they were.
    if (event->button() == Qt::LeftButton && index.isValid() && TakePress(index, point)) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ActionListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && m_model && currentIndex().isValid()) {
        m_model->ToggleCheck(currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// A row is the list's unit: Home and End leave the column as it is and go to the first or last row.
QModelIndex ActionListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const bool toEnd = cursorAction == MoveEnd;
    if ((cursorAction != MoveHome && !toEnd) || !m_model || m_model->rowCount() == 0)
        return QTableView::moveCursor(cursorAction, modifiers);
    const int column = std::max(0, currentIndex().column());
    return m_model->index(toEnd ? m_model->rowCount() - 1 : 0, column);
}

// The selection colour shows only while the list has the focus.
void ActionListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The delegate reads the focus from the widget as it paints, so the whole viewport is
    // repainted and every selected row changes colour.
    viewport()->update();
}

void ActionListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

bool ActionListView::viewportEvent(QEvent* event) {
    // The base runs first so that the viewport already has its new width when the callback lays
    // the columns out by it.
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize && m_clientResized)
        m_clientResized();
    return handled;
}

void ActionListView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        PaintBeyondRows(painter);
    }
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    PaintGrid(painter);
}

QColor ActionListView::BeyondColor(int row) const {
    if (m_model && row < m_model->rowCount()) {
        const QModelIndex first = m_model->index(row, 0);
        return m_delegate->BackgroundOf(first, selectionModel()->isRowSelected(row, QModelIndex()),
                                        hasFocus());
    }
    return m_delegate->StripeOf(row);
}

// Right of the last column every row keeps its colour; below the last row the stripes go on.
void ActionListView::PaintBeyondRows(QPainter& painter) const {
    const int rows = m_model ? m_model->rowCount() : 0;
    const int firstRow = rows > 0 ? std::max(0, rowAt(0)) : 0;
    const int top = rows > 0 ? rowViewportPosition(firstRow) : 0;
    // This is the last column's right edge in viewport coordinates. With columns totalling 600
    // scrolled by 100, it lies at 500, and a 450-wide viewport then gets no fill right of the
    // rows; rows below the last one are filled across the whole width.
    const int columnsEnd = m_header->length() - m_header->offset();
    const int width = viewport()->width();
    const int height = viewport()->height();
    for (int row = firstRow, y = top; y < height; ++row, y += kRowHeight) {
        const int left = row < rows ? std::max(0, columnsEnd) : 0;
        if (left < width)
            painter.fillRect(left, y, width - left, kRowHeight, BeyondColor(row));
    }
}

void ActionListView::PaintGrid(QPainter& painter) const {
    painter.setPen(QPen(kGridColor, 1));
    const int width = viewport()->width();
    // Sections are walked in visual order, so the lines follow moved columns. Example with no
    // scroll and widths 27 and 76: lines at x = 25 and x = 101.
    int right = -m_header->offset();
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(column))
            continue;
        right += m_header->sectionSize(column);
        const int x = right - kGridInset;
        if (x >= width)
            break;
        painter.drawLine(x, 0, x, viewport()->height());
    }
}

/*
 * A resizable top-level dialog whose list of actions the user checks before Execute or Cancel. The
 * constructor places four buttons from a dialog-unit Template, SetListArea supplies the list, and
 * FinishOpening sets the minimum size and lays everything out. After that, each resize reruns
 * Layout, which pins the buttons to the bottom edge and stretches the list area between the
 * optional title and the buttons. Wheel turns over the dialog go to the list, and a chosen
 * context-menu action runs as the command stored in its data.
 */
#include "app/dialogs/ActionListDialog.h"

#include "app/dialogs/ActionListView.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

// "Cancel" keeps this distance to the client's right edge.
constexpr int kCancelRightMargin = 6;
// The title above the list keeps this distance to the client's edges and to the list.
constexpr int kTitleMargin = 6;

} // namespace

// The constructor reads the first five rectangles as the client, Execute, Cancel, Check All and
// UnCheck All, in dialog units that Pixels converts.
const ActionListDialog::Template ActionListDialog::kListTemplate = {
    {0, 0, 400, 240}, {276, 220, 58, 15}, {337, 220, 58, 15},
    {4, 220, 58, 15}, {65, 220, 58, 15},  {0, 0, 400, 210},
};

ActionListDialog::ActionListDialog(const Template& layout, int checkAllCommand, int uncheckAllCommand)
    : CodedDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    // Modal to no window of its own: the run waiting on it stays cancellable from the main window.
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(true);
    resize(Pixels(layout.client).size());
    m_execute = AddButton(kExecuteButton, QStringLiteral("Execute"), layout.execute);
    m_cancel = AddButton(kCancelButton, QStringLiteral("Cancel"), layout.cancel);
    m_checkAll = AddButton(kCheckAllButton, QStringLiteral("Check All"), layout.checkAll);
    m_uncheckAll = AddButton(kUncheckAllButton, QStringLiteral("UnCheck All"), layout.uncheckAll);
    // Execute is the only default button. AddButton turns off auto-default on every button, so
    // Enter triggers Execute wherever the focus is.
    m_execute->setDefault(true);
    connect(m_execute, &QPushButton::clicked, this, [this] { done(nativeui::kIdOk); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(nativeui::kIdCancel); });
    connect(m_checkAll, &QPushButton::clicked, this, [this, checkAllCommand] { OnCommand(checkAllCommand); });
    connect(m_uncheckAll, &QPushButton::clicked, this,
            [this, uncheckAllCommand] { OnCommand(uncheckAllCommand); });
}

QPushButton* ActionListDialog::AddButton(int id, const QString& text, const QRect& units) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("ctl_%1").arg(id));
    button->setAutoDefault(false);
    button->setGeometry(Pixels(units));
    return button;
}

QPushButton* ActionListDialog::ButtonById(int id) const {
    switch (id) {
    case kExecuteButton:
        return m_execute;
    case kCancelButton:
        return m_cancel;
    case kCheckAllButton:
        return m_checkAll;
    case kUncheckAllButton:
        return m_uncheckAll;
    default:
        return nullptr;
    }
}

// The dialog is made and run inside the callable that RunModal runs, and is freed when that call
// returns. Only kIdOk counts as confirmed.
bool ActionListDialog::Confirm(const std::function<std::unique_ptr<ActionListDialog>()>& make) {
    return nativeui::GuiThread::RunModal([&] { return make()->Run(); }) == nativeui::kIdOk;
}

// Every visible dialog of this class ends with kIdCancel, so a waiting Confirm returns false.
void ActionListDialog::CancelShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* list = dynamic_cast<ActionListDialog*>(window);
        if (list && list->isVisible())
            list->done(nativeui::kIdCancel);
    }
}

// A null action yields command 0.
int ActionListDialog::CommandOf(const QAction* action) {
    return action ? action->data().toInt() : 0;
}

void ActionListDialog::SetListArea(QWidget* area, ActionListView* list) {
    m_listArea = area;
    m_list = list;
    // A resize of the list's client area re-lays the columns.
    list->SetClientResized([this] { LayoutColumns(); });
}

// The minimum is half the template size. Growing by two pixels makes the size differ from the
// template, so a resize event and another Layout follow.
void ActionListDialog::FinishOpening() {
    setMinimumSize(width() / 2, height() / 2);
    Layout();
    resize(width() + 2, height() + 2);
}

void ActionListDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Layout();
}

// The gap between the list and the buttons stays as the template has it; the buttons keep their sizes.
void ActionListDialog::Layout() {
    if (!m_listArea || width() <= 0 || height() <= 0)
        return;
    // Example: list bottom 209 and Execute top 220 give a gap of 10. At height 300 with 20-pixel
    // buttons, buttonTop is 270 and the list ends at 259, which keeps the gap at 10.
    const int gap = m_execute->geometry().top() - m_listArea->geometry().bottom() - 1;
    const int buttonTop = height() - gap - m_execute->height();
    const int cancelLeft = width() - kCancelRightMargin - m_cancel->width();
    // Execute keeps its template distance to the left of Cancel, while the check buttons keep
    // their x.
    const int executeDistance = m_cancel->x() - m_execute->x();
    m_cancel->move(cancelLeft, buttonTop);
    m_execute->move(cancelLeft - executeDistance, buttonTop);
    m_checkAll->move(m_checkAll->x(), buttonTop);
    m_uncheckAll->move(m_uncheckAll->x(), buttonTop);
    // The title goes first, because PlaceTitle moves the list's top, which PlaceListArea reads.
    PlaceTitle();
    PlaceListArea(buttonTop - gap);
    LayoutColumns();
    update();
}

void ActionListDialog::PlaceListArea(int bottom) {
    const QRect area = m_listArea->geometry();
    m_listArea->setGeometry(0, area.top(), width(), bottom - area.top());
}

void ActionListDialog::SetBaseTitle(const QString& title) {
    m_baseTitle = title;
    setWindowTitle(title);
}

void ActionListDialog::ShowTitleAboveList() {
    if (!m_title) {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("listTitle"));
        m_title->setWordWrap(true);
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_title->setText(m_baseTitle);
}

void ActionListDialog::PlaceTitle() {
    if (!m_title)
        return;
    // Clamped at 0 so that a narrow window never asks for a negative width.
    const int titleWidth = std::max(0, width() - 2 * kTitleMargin);
    m_title->setGeometry(kTitleMargin, kTitleMargin, titleWidth, m_title->heightForWidth(titleWidth));
    m_listArea->move(m_listArea->x(), m_title->geometry().bottom() + 1 + kTitleMargin);
}

// Example: base "Sync", 3 of 10 "files" and an empty tail give "Sync - 3 / 10 files selected". The
// title is set only when the text changes.
void ActionListDialog::WriteCountTitle(int checked, int rows, const char* things, const QString& tail) {
    const QString text = QStringLiteral("%1 - %2 / %3 %4 selected")
                             .arg(m_baseTitle)
                             .arg(checked)
                             .arg(rows)
                             .arg(QLatin1String(things)) +
                         tail;
    if (windowTitle() != text)
        setWindowTitle(text);
}

// The position is remapped into the list viewport's coordinates, so scrolling anywhere in the
// dialog scrolls the list.
void ActionListDialog::wheelEvent(QWheelEvent* event) {
    if (!m_list) {
        QDialog::wheelEvent(event);
        return;
    }
    QWheelEvent forwarded(m_list->viewport()->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted());
    QApplication::sendEvent(m_list->viewport(), &forwarded);
    event->accept();
}

// When there is no menu, or the menu is dismissed, no command runs.
void ActionListDialog::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu = BuildContextMenu(event->globalPos());
    if (!menu)
        return;
    if (const QAction* chosen = menu->exec(event->globalPos()))
        OnCommand(CommandOf(chosen));
}

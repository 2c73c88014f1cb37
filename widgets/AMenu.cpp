/*
 * Implements a menu bar that draws its own items once MakeOwnerDraw is called, and otherwise
 * behaves as a plain QMenuBar. paintEvent fills the bar and draws each visible action with
 * DrawItem, using a state that StateOf builds from the active action and the window's activity.
 * When m_rightEdge is set, the last item is stretched to that widget's right edge. Mouse events
 * are then remapped so a point in the stretched part reaches QMenuBar as the item's centre. A
 * submenu shown from the bar is moved right to sit under its centred title, through an event
 * filter installed on each submenu as it is added.
 */
#include "widgets/AMenu.h"

#include "widgets/TextFormat.h"

#include <QAction>
#include <QActionEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace {

constexpr ColorRef kInactiveText = 0x007F7F7F;
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kBlack = 0x00000000;
// The text is drawn 3 pixels higher than centred, and the underline is raised by the same amount.
constexpr int kTextRaise = 3;

// A color equal to kKeepColor leaves the current color unchanged.
void Keep(ColorRef& target, ColorRef value) {
    if (value != kKeepColor)
        target = value;
}

// "&File" shows as "File", "&&" as "&".
QString WithoutMnemonics(QString text) {
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    // A lone '&' at the end has no character after it, so it stays.
    return text.replace(mnemonic, QStringLiteral("\\1"));
}

} // namespace

AMenu::AMenu(QWidget* parent) : QMenuBar(parent) {}

void AMenu::SetColors(ColorRef normal, ColorRef hot, ColorRef selected) {
    Keep(m_normal, normal);
    Keep(m_hot, hot);
    Keep(m_selected, selected);
    update();
}

void AMenu::MakeOwnerDraw() {
    m_ownerDraw = true;
    update();
}

bool AMenu::IsOwnerInactive(unsigned state) const {
    if (m_owner)
        return !m_owner->isActiveWindow();
    // Without an owner widget, only the kInactive bit of the state decides.
    return state & kInactive;
}

void AMenu::DrawItem(QPainter& painter, const QRect& itemRect, const QString& text, unsigned state) const {
    painter.save();
    // The item is always filled with the normal color first. A selected or hot item is filled
    // again over it.
    painter.fillRect(itemRect, ToQColor(m_normal));
    painter.setFont(m_itemFont.value_or(font()));
    ColorRef textColor = kBlack;
    if (state & kSelected) {
        painter.fillRect(itemRect, ToQColor(m_selected));
        textColor = kWhite;
    } else if (state & kHotLight) {
        painter.fillRect(itemRect, ToQColor(m_hot));
        textColor = kWhite;
    } else if (IsOwnerInactive(state)) {
        textColor = kInactiveText;
    }
    // The underline is white on a selected or hot item and black otherwise, even when the text is
    // grey.
    const ColorRef penColor = (state & (kSelected | kHotLight)) ? kWhite : kBlack;
    painter.setPen(ToQColor(textColor));
    const QRect textRect = itemRect.adjusted(0, 0, 0, -kTextRaise);
    textformat::Draw(painter, textRect, text, textformat::kCenteredLine);
    if (!(state & kNoAccelerator) && !text.isEmpty()) {
        const QFontMetrics metrics(painter.font());
        // The underline starts where the centred text starts and spans the width of the first
        // character.
        const int x = itemRect.left() + (itemRect.width() - metrics.horizontalAdvance(text)) / 2;
        const int y =
            itemRect.top() + (itemRect.height() - metrics.height()) / 2 + metrics.height() - kTextRaise;
        painter.fillRect(x, y, metrics.horizontalAdvance(text.left(1)), 1, ToQColor(penColor));
    }
    painter.restore();
}

unsigned AMenu::StateOf(const QAction* action) const {
    unsigned state = kNoAccelerator;
    if (action == activeAction())
        state |= (action->menu() && action->menu()->isVisible()) ? kSelected : kHotLight;
    if (!window()->isActiveWindow())
        state |= kInactive;
    return state;
}

QRect AMenu::ItemRect(int index, int count, QAction* action) const {
    QRect item = actionGeometry(action);
    if (index == count - 1 && m_rightEdge) {
        const int edge = mapFromGlobal(m_rightEdge->mapToGlobal(QPoint(m_rightEdge->width(), 0))).x();
        // Only the last item is stretched, to the right edge of m_rightEdge mapped into bar
        // coordinates. The max keeps it from ever shrinking.
        item.setRight(std::max(item.right(), edge - 1));
    }
    return item;
}

QRect AMenu::TitleRect(int index, int count, QAction* action) const {
    QRect title = actionGeometry(action);
    // The title keeps Qt's action size but is centred in the possibly stretched item.
    title.moveCenter(ItemRect(index, count, action).center());
    return title;
}

void AMenu::RepaintWholeItems(const QRegion& painted) {
    const QList<QAction*> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction* action = items[i];
        // Only the part inside the bar can ever be painted: asking for more would repaint for ever.
        const QRect item = ItemRect(i, items.size(), action) & rect();
        // A visible item touched by the paint but not wholly covered by it is queued for a full
        // repaint. Once the whole item is painted, the condition fails and the repainting stops.
        if (action->isVisible() && painted.intersects(item) && !(QRegion(item) - painted).isEmpty())
            update(item);
    }
}

void AMenu::paintEvent(QPaintEvent* event) {
    if (!m_ownerDraw) {
        QMenuBar::paintEvent(event);
        return;
    }
    RepaintWholeItems(event->region());
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_normal));
    const QList<QAction*> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction* action = items[i];
        if (!action->isVisible())
            continue;
        DrawItem(painter, ItemRect(i, items.size(), action), WithoutMnemonics(action->text()),
                 StateOf(action));
    }
}

QPoint AMenu::ToItemPlace(const QPoint& point) const {
    const QList<QAction*> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction* action = items[i];
        if (!action->isVisible() || !ItemRect(i, items.size(), action).contains(point))
            continue;
        const QRect place = actionGeometry(action);
        // A point inside Qt's own action geometry is kept. A point only in the stretched part
        // becomes the action's centre, so QMenuBar finds the action there.
        return place.contains(point) ? point : place.center();
    }
    return point;
}

QMouseEvent AMenu::AtItemPlace(const QMouseEvent& event) const {
    const QPoint place = ToItemPlace(event.position().toPoint());
    return QMouseEvent(event.type(), QPointF(place), QPointF(mapToGlobal(place)), event.button(), event.buttons(),
                       event.modifiers(), event.pointingDevice());
}

void AMenu::mousePressEvent(QMouseEvent* event) {
    QMouseEvent mapped = AtItemPlace(*event);
    QMenuBar::mousePressEvent(&mapped);
    // Copies the mapped event's acceptance back, so event propagation follows QMenuBar's decision.
    event->setAccepted(mapped.isAccepted());
}

void AMenu::mouseReleaseEvent(QMouseEvent* event) {
    QMouseEvent mapped = AtItemPlace(*event);
    QMenuBar::mouseReleaseEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void AMenu::mouseMoveEvent(QMouseEvent* event) {
    QMouseEvent mapped = AtItemPlace(*event);
    QMenuBar::mouseMoveEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void AMenu::actionEvent(QActionEvent* event) {
    QMenuBar::actionEvent(event);
    // Only actions carrying a submenu get the filter, so only their Show events reach eventFilter.
    if (event->type() == QEvent::ActionAdded && event->action()->menu())
        event->action()->menu()->installEventFilter(this);
}

bool AMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && m_ownerDraw) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            PlaceBelowTitle(*menu);
    }
    return QMenuBar::eventFilter(watched, event);
}

void AMenu::PlaceBelowTitle(QMenu& menu) const {
    const QList<QAction*> items = actions();
    const qsizetype index = items.indexOf(activeAction());
    // Only the active action's own popup is moved. Any other menu is left where Qt placed it.
    if (index < 0 || items[index]->menu() != &menu)
        return;
    QAction* action = items[index];
    const int shift = TitleRect(static_cast<int>(index), static_cast<int>(items.size()), action).left() -
                      actionGeometry(action).left();
    // A title that is not shifted right leaves the menu where it is.
    if (shift <= 0)
        return;
    int x = menu.x() + shift;
    if (const QScreen* screen = menu.screen())
        x = std::max(menu.x(), std::min(x, screen->availableGeometry().right() + 1 - menu.width()));
    menu.move(x, menu.y());
}

/*
 * Draws a frameless top-level window's whole look by hand and handles its caption buttons and
 * dragging. The constructor loads three skin images. resizeEvent cuts the window mask from the
 * corner image. paintEvent layers the background, the caption (gradient, title and buttons) and
 * then the edges. Each caption button keeps hot and pressed bits in m_buttonStates, and the mouse
 * handlers change them only through SetButtonBits, so each change repaints just that button. A
 * left press outside the buttons starts a drag that mouseMoveEvent follows, and a release over the
 * same pressed button passes its command to OnSysCommand.
 */
#include "app/window/MainWindowFrame.h"

#include "app/skin/AppSkin.h"
#include "app/window/MainMessages.h"
#include "widgets/BitmapRoutines.h"
#include "widgets/ColorRef.h"
#include "widgets/Skin.h"
#include "widgets/ToolkitFonts.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr ColorRef kFrameColor = 0x00C4C5C5;
constexpr ColorRef kOuterEdge = 0x00474747;
constexpr ColorRef kInnerEdge = 0x006D6D6D;
constexpr ColorRef kHighlight = 0x00E2E2E2;
constexpr ColorRef kTitleColor = 0x00363330;
constexpr int kTitleLeft = 10;
constexpr int kButtonStates = 3;

// The cell of a caption button's picture in its state: normal, hot or pressed.
int StateCell(uint32_t bits) {
    if (bits & MainWindowFrame::kPressedBit)
        return 2;
    return (bits & MainWindowFrame::kHotBit) ? 1 : 0;
}

} // namespace

MainWindowFrame::MainWindowFrame(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    m_background = skin::Load(appskin::kBackground);
    m_buttons = skin::Load(appskin::kCaptionButtons);
    m_cornerMask = skin::Load(appskin::kCornerMask);
    // Mouse tracking delivers moves with no button held, which the hover bits depend on.
    setMouseTracking(true);
    // paintEvent fills every pixel itself, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect MainWindowFrame::CaptionButtonRect(int button) const {
    // Positions are measured from the right edge so the buttons follow a resize; with width 400,
    // buttons 0, 1 and 2 start at x 346, 364 and 382.
    return QRect(width() - kButtonRightOffset + kButtonStep * button, kButtonTop, appskin::kCaptionButtonSize,
                 appskin::kCaptionButtonSize);
}

int MainWindowFrame::ButtonAt(const QPoint& point) const {
    for (int button = 0; button < kCaptionButtonCount; ++button) {
        if (CaptionButtonRect(button).contains(point))
            return button;
    }
    // -1 means the point is on no button, which callers treat as caption or background.
    return -1;
}

void MainWindowFrame::SetButtonBits(int button, uint32_t bits) {
    // Skipping unchanged bits stops each mouse move from repainting all three buttons.
    if (m_buttonStates[button] == bits)
        return;
    m_buttonStates[button] = bits;
    update(CaptionButtonRect(button));
}

QRegion MainWindowFrame::WindowShape() const {
    QRegion shape(rect());
    if (m_cornerMask.isNull())
        return shape;
    const int size = appskin::kCornerSize;
    // The mask colour is compared with its alpha forced opaque, because pixel() returns ARGB
    // values.
    const QRgb cut = 0xFF000000 | appskin::kCutColor;
    for (int corner = 0; corner < 4; ++corner) {
        // Corners 0 and 1 are top-left and top-right, and 2 and 3 are bottom-left and
        // bottom-right; each reads its own size-wide band of the mask, so corner 3 starts at x = 3
        // * size.
        const int left = (corner % 2 == 1) ? width() - size : 0;
        const int top = (corner >= 2) ? height() - size : 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Each cut-coloured pixel is removed from the shape as a separate 1x1 region.
                if (m_cornerMask.pixel(corner * size + x, y) == cut)
                    shape -= QRegion(left + x, top + y, 1, 1);
            }
        }
    }
    return shape;
}

void MainWindowFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shape is recut on every size change, since the corners' positions depend on width and
    // height.
    if (!size().isEmpty())
        setMask(WindowShape());
    // The whole window is repainted, because the title width and button positions follow the
    // width.
    update();
}

void MainWindowFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a background image, the flat frame colour fills the window.
    if (m_background.isNull())
        painter.fillRect(rect(), ToQColor(kFrameColor));
    else
        painter.fillRect(rect(), QBrush(m_background));
    // The caption is drawn over the background, and the edges come last so they stay on top of the
    // caption.
    PaintCaption(painter);
    PaintFrameEdges(painter);
}

void MainWindowFrame::PaintCaption(QPainter& painter) const {
    const QRect caption(0, 0, width(), kCaptionHeight);
    // The gradient runs downward, from highlight at the caption's top to the frame colour at its
    // bottom.
    QLinearGradient gradient(caption.topLeft(), caption.bottomLeft());
    gradient.setColorAt(0, ToQColor(kHighlight));
    gradient.setColorAt(1, ToQColor(kFrameColor));
    painter.fillRect(caption, gradient);
    // A separator line fills the caption's last row, at y = kCaptionHeight - 1.
    painter.fillRect(QRect(0, kCaptionHeight - 1, width(), 1), ToQColor(kInnerEdge));
    painter.setPen(ToQColor(kTitleColor));
    painter.setFont(toolkitfonts::Make(QStringLiteral("Tahoma"), 13, toolkitfonts::kWeightBold));
    // The title box ends where button 0 begins, so a long title is clipped before it reaches the
    // buttons.
    painter.drawText(QRect(kTitleLeft, 0, width() - kButtonRightOffset - kTitleLeft, kCaptionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    for (int button = 0; button < kCaptionButtonCount; ++button)
        PaintCaptionButton(painter, button);
}

void MainWindowFrame::PaintCaptionButton(QPainter& painter, int button) const {
    // Without the button image, no buttons are drawn, though they still react to the mouse.
    if (m_buttons.isNull())
        return;
    const int size = appskin::kCaptionButtonSize;
    // Each button has three cells side by side; for example, button 2 pressed starts at (3 * 2 +
    // 2) * size = 8 * size.
    const int cell = (kButtonStates * button + StateCell(m_buttonStates[button])) * size;
    QImage face = m_buttons.copy(cell, 0, size, size);
    // The row below the faces holds each cell's mask, which is applied to the face before drawing.
    BitmapApplyMask(face, m_buttons.copy(cell, size, size, size));
    painter.drawImage(CaptionButtonRect(button).topLeft(), face);
}

void MainWindowFrame::PaintFrameEdges(QPainter& painter) const {
    painter.setPen(ToQColor(kOuterEdge));
    painter.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one keeps the one-pixel outline's right and bottom lines inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(kHighlight));
    // The highlight runs along the top and left, one pixel inside the outer edge.
    painter.drawLine(1, 1, width() - 2, 1);
    painter.drawLine(1, 1, 1, height() - 2);
}

void MainWindowFrame::mousePressEvent(QMouseEvent* event) {
    // Only the left button drives the caption buttons and dragging; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int button = ButtonAt(event->position().toPoint());
    if (button >= 0) {
        // A press on a caption button starts no drag.
        SetButtonBits(button, kHotBit | kPressedBit);
        return;
    }
    m_dragging = true;
    m_dragStart = event->position().toPoint();
}

void MainWindowFrame::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        // Both points are in widget coordinates, so moving by the cursor's offset from the grab
        // point keeps that point under the cursor.
        move(pos() + point - m_dragStart);
        return;
    }
    for (int button = 0; button < kCaptionButtonCount; ++button) {
        const bool inside = CaptionButtonRect(button).contains(point);
        // Only the hot bit changes here, so a pressed button stays pressed when the cursor leaves
        // it and comes back.
        SetButtonBits(button, inside ? (m_buttonStates[button] | kHotBit) : (m_buttonStates[button] & ~kHotBit));
    }
}

void MainWindowFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Every left release ends a drag.
    m_dragging = false;
    const int under = ButtonAt(event->position().toPoint());
    for (int button = 0; button < kCaptionButtonCount; ++button) {
        const bool pressed = m_buttonStates[button] & kPressedBit;
        // Every button loses its pressed bit, and only the button under the cursor stays hot.
        SetButtonBits(button, button == under ? uint32_t{kHotBit} : uint32_t{0});
        // A command fires only for a button that was pressed and released over itself; the idle
        // button never sends one.
        if (!pressed || button != under)
            continue;
        if (button == kMinimizeButton)
            OnSysCommand(mainmsg::kScMinimize);
        if (button == kCloseButton)
            OnSysCommand(mainmsg::kScClose);
    }
}

void MainWindowFrame::leaveEvent(QEvent* event) {
    // Leaving without a drag clears the pressed bits too, so a later release over a button runs no
    // command.
    if (!m_dragging) {
        for (int button = 0; button < kCaptionButtonCount; ++button)
            SetButtonBits(button, 0);
    }
    QWidget::leaveEvent(event);
}

void MainWindowFrame::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys are dropped here, so QWidget's default handling never sees them.
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MainWindowFrame::OnSysCommand(intptr_t command) {
    // Only minimise is handled here; close does nothing unless a subclass overrides this method.
    if (command == mainmsg::kScMinimize)
        showMinimized();
}

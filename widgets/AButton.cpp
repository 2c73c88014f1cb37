/*
 * Implements a picture button. SetImages loads pictures into slots, and SizeToImage then sizes the
 * button and applies the mask to all three pictures. It also builds the greyed picture from the
 * normal one, so it must run after the images are set. Draw picks the greyed, pressed or normal
 * picture from the enabled state and two pressed flags. The mouse and key handlers keep those
 * flags and post BN_CLICKED to the parent through PostCommand. A kWmButtonClick message posts the
 * click again after a short delay.
 */
#include "widgets/AButton.h"

#include "widgets/BitmapRoutines.h"
#include "widgets/ControlMessages.h"
#include "widgets/Skin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The focus mark is inset by an eighth of each side. For example, a 64 by 32 button is inset 8
// pixels left and right and 4 pixels top and bottom.
constexpr int kFocusInsetDivisor = 8;

} // namespace

AButton::AButton(int id, QWidget* parent) : SkinnedControl(id, parent) {
    SetTabStop(true);
}

void AButton::SetImages(int bits, int pictureId) {
    const QImage picture = skin::Load(pictureId);
    if (bits & kNormalImage) {
        m_normal = picture;
        // The greyed slot holds a plain copy of the normal picture until SizeToImage builds the
        // real greyed picture.
        m_greyed = picture;
    }
    if (bits & kPressedImage)
        m_pressed = picture;
    if (bits & kMaskImage)
        m_mask = picture;
    update();
}

void AButton::SizeToImage() {
    if (!m_normal.isNull())
        resize(m_normal.size());
    // The mask is applied to each picture before the greyed picture is made from the normal one.
    BitmapApplyMask(m_normal, m_mask);
    BitmapApplyMask(m_pressed, m_mask);
    BitmapApplyMask(m_greyed, m_mask);
    BitmapMakeDisabled(m_normal, m_mask, m_greyed);
    update();
}

void AButton::SetFocusStyle(int style) {
    m_focusStyle = style;
    update();
}

void AButton::SetTabStop(bool tabStop) {
    m_tabStop = tabStop;
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

const QImage& AButton::CurrentPicture() const {
    if (!isEnabled())
        return m_greyed;
    // A mouse press shows the pressed picture only while IsHot() holds. A space-bar press shows it
    // regardless of where the pointer is.
    if ((m_mousePressed && IsHot()) || m_keyPressed)
        return m_pressed;
    return m_normal;
}

void AButton::Draw(QPainter& painter) {
    // Nothing is drawn until the normal, pressed and greyed pictures are all loaded.
    if (isHidden() || m_normal.isNull() || m_pressed.isNull() || m_greyed.isNull())
        return;
    painter.drawImage(0, 0, CurrentPicture());
    if (hasFocus() && m_tabStop)
        DrawFocusMark(painter);
    DrawFrame(painter);
}

void AButton::DrawFocusMark(QPainter& painter) const {
    const QRect mark = rect().adjusted(width() / kFocusInsetDivisor, height() / kFocusInsetDivisor,
                                       -(width() / kFocusInsetDivisor), -(height() / kFocusInsetDivisor));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    if (m_focusStyle == kFocusRectangle)
        painter.drawRect(mark.adjusted(0, 0, -1, -1));
    else if (m_focusStyle == kFocusEllipse)
        painter.drawEllipse(mark.adjusted(0, 0, -1, -1));
    painter.restore();
}

void AButton::SetMousePressed(bool pressed) {
    // Unchanged values return early, so repeated calls do not repaint.
    if (pressed == m_mousePressed)
        return;
    m_mousePressed = pressed;
    update();
}

void AButton::SetKeyPressed(bool pressed) {
    if (pressed == m_keyPressed)
        return;
    m_keyPressed = pressed;
    update();
}

void AButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        SkinnedControl::mousePressEvent(event);
        return;
    }
    TrackHot(event->position().toPoint());
    SetMousePressed(true);
}

void AButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        SkinnedControl::mouseReleaseEvent(event);
        return;
    }
    // A click is posted only for a release inside the button after a press began on it. A press
    // dragged off and released outside posts nothing.
    if (m_mousePressed && rect().contains(event->position().toPoint()))
        PostCommand(controlmsg::kBnClicked);
    SetMousePressed(false);
}

void AButton::mouseMoveEvent(QMouseEvent* event) {
    TrackHot(event->position().toPoint());
    SkinnedControl::mouseMoveEvent(event);
}

void AButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_tabStop && !event->isAutoRepeat())
            PostCommand(controlmsg::kBnClicked);
        return;
    }
    if (event->key() != Qt::Key_Space) {
        SkinnedControl::keyPressEvent(event);
        return;
    }
    // Outside the tab order the space bar is swallowed.
    if (m_tabStop && !event->isAutoRepeat())
        SetKeyPressed(true);
}

void AButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        SkinnedControl::keyReleaseEvent(event);
        return;
    }
    // A release without a matching press posts nothing. This covers focus loss, which cleared the
    // flag, and a press swallowed outside the tab order.
    if (event->isAutoRepeat() || !m_keyPressed)
        return;
    SetKeyPressed(false);
    PostCommand(controlmsg::kBnClicked);
}

void AButton::focusInEvent(QFocusEvent* event) {
    update();
    SkinnedControl::focusInEvent(event);
}

void AButton::focusOutEvent(QFocusEvent* event) {
    // Losing focus cancels both presses, so a later release elsewhere cannot click this button.
    m_keyPressed = false;
    m_mousePressed = false;
    update();
    SkinnedControl::focusOutEvent(event);
}

bool AButton::event(QEvent* event) {
    if (nativeui::PrivateMessage::Is(event, controlmsg::kWmButtonClick)) {
        // The message is consumed here. DeliverClick runs kDeliveredClickMilliseconds later.
        QTimer::singleShot(kDeliveredClickMilliseconds, this, [this] { DeliverClick(); });
        return true;
    }
    return SkinnedControl::event(event);
}

void AButton::DeliverClick() {
    SetMousePressed(false);
    // Repaints immediately so the normal picture is on screen before the command is posted.
    repaint();
    PostCommand(controlmsg::kBnClicked);
}

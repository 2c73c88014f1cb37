/*
 * Implements the status strip's progress seam and its painting. The setters may run on any thread:
 * they write the shared Fields under m_lock and either ask for a repaint or, while the animation
 * runs, only set dirty so the next timer tick repaints. Painting, the tooltip and the mouse
 * handlers run on the GUI thread. Draw copies the fields once, then draws the frame, the content
 * for the current state and the cancel button, whose drawn rectangle the mouse handlers test.
 */
#include "widgets/AStatus.h"

#include "platform/ui/GuiThread.h"
#include "widgets/ControlMessages.h"
#include "widgets/QtText.h"
#include "widgets/Skin.h"
#include "widgets/TextFormat.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>

namespace {

// The frame picture is cut into a left cap (columns 0 to 5), one middle column (6) stretched
// across the strip and a right cap starting at column 7, each stretched to the strip's height.
constexpr int kFrameCapWidth = 6;
constexpr int kFrameMiddleColumn = 6;
constexpr int kFrameRightCap = 7;
constexpr int kTextMarginX = 36; // the cancel picture's width and 20 pixels
constexpr int kTextMarginY = 2;
constexpr int kBarHeight = 9;
constexpr ColorRef kBarShadow = 0x00B2CAC6;
constexpr ColorRef kBarEdge = 0x00161616;
constexpr int kCancelMarginRight = 10;

// A line too wide for the strip ends at a whole word.
constexpr int kLineFormat = textformat::kCenteredLine | textformat::kWordEllipsis;

} // namespace

AStatus::AStatus(int id, QWidget* parent)
    : SkinnedControl(id, parent), m_frame(skin::LoadMasked(skin::kStatusFrame, skin::kStatusFrameMask)),
      m_barFill(skin::Load(skin::kBarFill)), m_cancel(skin::LoadMasked(skin::kCancel, skin::kCancelMask)),
      m_cancelPressed(skin::LoadMasked(skin::kCancelPressed, skin::kCancelMask)),
      m_idle(skin::LoadMasked(skin::kIdle, skin::kIdleMask)) {}

AStatus::~AStatus() = default;

void AStatus::SetRange(double range) {
    std::lock_guard lock(m_lock);
    m_fields.range = range;
}

void AStatus::SetPos(double position) {
    {
        std::lock_guard lock(m_lock);
        m_fields.position = position;
        // While animating only dirty is set; the next tick repaints, so many updates between ticks
        // cost one paint.
        if (m_fields.animating) {
            m_fields.dirty = true;
            return;
        }
    }
    RequestRepaint();
}

void AStatus::SetStatus(int state, const AString* text1, const AString* text2, bool clear) {
    // The conversions run before the lock is taken, so the paint never waits for them.
    const std::optional<QString> line1 = text1 ? std::optional(ToQString(*text1)) : std::nullopt;
    const std::optional<QString> line2 = text2 ? std::optional(ToQString(*text2)) : std::nullopt;
    {
        std::lock_guard lock(m_lock);
        m_fields.idle = false;
        m_fields.state = state;
        // A null text keeps the line shown before unless clear is set, which empties it.
        if (line1 || clear)
            m_fields.text1 = line1.value_or(QString());
        if (line2 || clear)
            m_fields.text2 = line2.value_or(QString());
        if (m_fields.animating) {
            m_fields.dirty = true;
            return;
        }
    }
    RequestRepaint();
}

void AStatus::StartAnimation() {
    {
        std::lock_guard lock(m_lock);
        m_fields.animating = true;
    }
    SetAnimationTimer(true);
}

void AStatus::StopAnimation() {
    bool wasDirty;
    {
        std::lock_guard lock(m_lock);
        m_fields.animating = false;
        // dirty is read and reset under the same lock, so changes made during the animation get
        // one repaint here rather than none.
        wasDirty = m_fields.dirty;
        m_fields.dirty = false;
    }
    SetAnimationTimer(false);
    if (wasDirty)
        RequestRepaint();
}

void AStatus::ShowCancelButton(bool show) {
    {
        std::lock_guard lock(m_lock);
        m_fields.cancelShown = show;
        // A newly shown or hidden button starts neither pressed nor hot.
        m_fields.cancelPressed = false;
        m_fields.cancelHot = false;
    }
    RequestRepaint();
}

bool AStatus::IsCancelShown() const {
    std::lock_guard lock(m_lock);
    return m_fields.cancelShown;
}

void AStatus::Refresh() {
    {
        std::lock_guard lock(m_lock);
        m_fields.idle = true;
    }
    RequestRepaint();
}

QStringList AStatus::ShownLines() const {
    std::lock_guard lock(m_lock);
    if (m_fields.idle)
        return {};
    QStringList lines = {m_fields.text1};
    // The second line counts only in the states that draw two lines; empty lines are then dropped.
    if (m_fields.state != kOneLine)
        lines.append(m_fields.text2);
    lines.removeAll(QString());
    return lines;
}

QString AStatus::CutTextTip() const {
    const int state = Snapshot().state;
    QStringList lines = ShownLines();
    // Equal texts are drawn once (see DrawTwoLines), so they appear once in the tip.
    lines.removeDuplicates();
    const QFontMetrics metrics(LineFont(state), this);
    // The width the lines are drawn in: for a strip 400 pixels wide, 400 - 2 * 36 = 328.
    const int width = TextRect().width();
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > width)
            return lines.join(QLatin1Char('\n'));
    }
    return {};
}

bool AStatus::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return SkinnedControl::event(event);
    const QString tip = CutTextTip();
    // An empty tip hides any tip still shown; the event is taken as handled either way.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
    return true;
}

void AStatus::SetTextFont(const QFont& font) {
    m_textFont = font;
    update();
}

void AStatus::SetTitleFont(const QFont& font) {
    m_titleFont = font;
    update();
}

void AStatus::RequestRepaint() {
    if (nativeui::GuiThread::IsCurrent()) {
        update();
        return;
    }
    // exchange returns the old flag: only the call that turns it from false to true posts, and
    // later calls return until the posted task runs.
    if (m_repaintQueued.exchange(true))
        return;
    nativeui::GuiThread::Post(this, [this] {
        // Cleared before update, so a change made after this point queues a new repaint.
        m_repaintQueued = false;
        update();
    });
}

void AStatus::SetAnimationTimer(bool run) {
    if (!nativeui::GuiThread::IsCurrent()) {
        // Qt timers are started and killed on the object's own thread, so a call from a worker is
        // reposted to the GUI thread.
        nativeui::GuiThread::Post(this, [this, run] { SetAnimationTimer(run); });
        return;
    }
    // m_timerId 0 means no timer runs; a second start or stop does nothing.
    if (run && m_timerId == 0)
        m_timerId = startTimer(kAnimationMilliseconds);
    if (!run && m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void AStatus::timerEvent(QTimerEvent* event) {
    // Timers this class did not start go to the base class.
    if (event->timerId() != m_timerId) {
        SkinnedControl::timerEvent(event);
        return;
    }
    {
        std::lock_guard lock(m_lock);
        // A tick with nothing changed paints nothing.
        if (!m_fields.dirty)
            return;
        m_fields.dirty = false;
    }
    update();
}

AStatus::Fields AStatus::Snapshot() const {
    std::lock_guard lock(m_lock);
    return m_fields;
}

void AStatus::Draw(QPainter& painter) {
    // The fields are copied under the lock and drawn without it: a worker never waits for a paint,
    // and a paint always shows one consistent set of fields.
    const Fields fields = Snapshot();
    DrawFrameImage(painter);
    DrawContent(painter, fields);
    DrawCancelButton(painter, fields);
}

void AStatus::DrawFrameImage(QPainter& painter) const {
    if (m_frame.isNull())
        return;
    const int width = this->width();
    const int height = this->height();
    const int frameHeight = m_frame.height();
    painter.drawImage(QRect(0, 0, kFrameCapWidth, height), m_frame, QRect(0, 0, kFrameCapWidth, frameHeight));
    painter.drawImage(QRect(width - kFrameCapWidth, 0, kFrameCapWidth, height), m_frame,
                      QRect(kFrameRightCap, 0, kFrameCapWidth, frameHeight));
    painter.drawImage(QRect(kFrameCapWidth, 0, width - 2 * kFrameCapWidth, height), m_frame,
                      QRect(kFrameMiddleColumn, 0, 1, frameHeight));
}

QRect AStatus::TextRect() const {
    return QRect(kTextMarginX, kTextMarginY, width() - 2 * kTextMarginX, height() - 2 * kTextMarginY);
}

QFont AStatus::LineFont(int state) const {
    return state == kOneLine ? m_titleFont.value_or(font()) : m_textFont.value_or(font());
}

void AStatus::DrawContent(QPainter& painter, const Fields& fields) const {
    if (fields.idle) {
        painter.drawImage((width() - m_idle.width()) / 2, (height() - m_idle.height()) / 2, m_idle);
        return;
    }
    painter.setPen(ToQColor(syscolor::kButtonText));
    const int height = this->height();
    switch (fields.state) {
    case kOneLine:
        painter.setFont(LineFont(fields.state));
        // One line is centred over the strip's whole height, keeping the text margins only
        // sideways.
        if (!fields.text1.isEmpty())
            textformat::Draw(painter, QRect(TextRect().left(), 0, TextRect().width(), height), fields.text1,
                             kLineFormat);
        break;
    case kTwoLines:
        painter.setFont(LineFont(fields.state));
        // Two rows of half the height each; equal texts take the text rectangle's whole height.
        DrawTwoLines(painter, fields, height / 2, TextRect().height());
        break;
    case kProgressBar:
        painter.setFont(LineFont(fields.state));
        // Rows of a third of the height with the bar below: for a strip 60 high, rows of 20 at
        // tops 2 and 22, equal texts over 40, and the bar at 2 + 40 = 42.
        DrawTwoLines(painter, fields, height / 3, 2 * (height / 3));
        DrawProgressBar(painter, fields);
        break;
    default:
        break;
    }
}

// Two different texts take a row each; equal texts are one text over `equalHeight`.
void AStatus::DrawTwoLines(QPainter& painter, const Fields& fields, int rowHeight, int equalHeight) const {
    const QRect text = TextRect();
    const auto drawLine = [&](const QString& line, int top, int lineHeight) {
        if (!line.isEmpty())
            textformat::Draw(painter, QRect(text.left(), top, text.width(), lineHeight), line, kLineFormat);
    };
    if (fields.text1 == fields.text2) {
        drawLine(fields.text1, text.top(), equalHeight);
        return;
    }
    drawLine(fields.text1, text.top(), rowHeight);
    drawLine(fields.text2, text.top() + rowHeight, rowHeight);
}

void AStatus::DrawProgressBar(QPainter& painter, const Fields& fields) const {
    const int width = this->width();
    const QRect bar(width / 4, TextRect().top() + 2 * (height() / 3), width / 2, kBarHeight);
    // A shadow one pixel down and right, then the edge drawn over it.
    Draw3dRect(painter, bar.translated(1, 1), kBarShadow, kBarShadow);
    Draw3dRect(painter, bar, kBarEdge, kBarEdge);
    // The fill goes inside the one-pixel edge.
    const int inner = bar.width() - 2;
    // A range of 0 or less (or a negative position) has nothing to show: the bar stays empty.
    double fill = 0.0;
    // For example a strip 400 wide has a bar of 200 and inner 198; position 25 of range 100 fills
    // 49.5, cut to 49 pixels; a position at or past the range fills all 198.
    if (fields.range > 0 && fields.position > 0)
        fill = fields.position < fields.range ? inner * fields.position / fields.range : inner;
    const int fillWidth = static_cast<int>(fill);
    if (fillWidth > 0 && !m_barFill.isNull())
        painter.drawImage(QRect(bar.left() + 1, bar.top() + 1, fillWidth, m_barFill.height()), m_barFill);
}

void AStatus::DrawCancelButton(QPainter& painter, const Fields& fields) {
    // A hidden button leaves an empty rectangle, which contains no point, so the mouse handlers
    // ignore it.
    if (!fields.cancelShown) {
        m_cancelRect = QRect();
        return;
    }
    // The pressed picture shows only while the button is held and the pointer is still over it;
    // moving off shows it raised again.
    const QImage& picture = (fields.cancelPressed && fields.cancelHot) ? m_cancelPressed : m_cancel;
    // Stored on each paint for the mouse handlers' hit tests: 10 pixels from the right edge,
    // centred vertically.
    m_cancelRect = QRect(width() - kCancelMarginRight - picture.width(), (height() - picture.height()) / 2,
                         picture.width(), picture.height());
    painter.drawImage(m_cancelRect.topLeft(), picture);
}

void AStatus::mousePressEvent(QMouseEvent* event) {
    // Only a left press inside the drawn button starts the press; the base handler still sees
    // every press.
    if (event->button() == Qt::LeftButton && m_cancelRect.contains(event->position().toPoint())) {
        std::lock_guard lock(m_lock);
        if (m_fields.cancelShown && !m_fields.cancelPressed) {
            m_fields.cancelPressed = true;
            update();
        }
    }
    SkinnedControl::mousePressEvent(event);
}

void AStatus::mouseReleaseEvent(QMouseEvent* event) {
    bool clicked = false;
    bool repaint = false;
    {
        std::lock_guard lock(m_lock);
        if (m_fields.cancelShown && m_fields.cancelPressed) {
            // A release away from the button ends the press without cancelling.
            clicked = m_cancelRect.contains(event->position().toPoint());
            m_fields.cancelPressed = false;
            repaint = true;
        }
    }
    if (clicked)
        PostToParent(controlmsg::kWmCancelOperation, 0, 0);
    if (repaint)
        update();
    SkinnedControl::mouseReleaseEvent(event);
}

void AStatus::mouseMoveEvent(QMouseEvent* event) {
    {
        std::lock_guard lock(m_lock);
        // hot follows the pointer over the button; a repaint is asked for only when it changes.
        const bool hot = m_fields.cancelShown && m_cancelRect.contains(event->position().toPoint());
        if (m_fields.cancelShown && hot != m_fields.cancelHot) {
            m_fields.cancelHot = hot;
            update();
        }
    }
    SkinnedControl::mouseMoveEvent(event);
}

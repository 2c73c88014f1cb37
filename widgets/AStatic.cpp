/*
 * Draws a static text over the skin in its colour and DrawText-style format, with the override
 * font if one is set and otherwise the font taken at construction. Each setter stores its value
 * and repaints; Draw picks a font that fits, places the text, then draws the frame over it.
 */
#include "widgets/AStatic.h"

#include "widgets/TextFormat.h"
#include "widgets/ToolkitFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <limits>

AStatic::AStatic(int id, QWidget* parent, const QString& text)
    : SkinnedControl(id, parent), m_text(text), m_ownFont(toolkitfonts::Tahoma13()) {}

void AStatic::SetText(const QString& text) {
    m_text = text;
    update();
}

void AStatic::SetTextColor(ColorRef color) {
    m_color = color;
    update();
}

void AStatic::SetTextFormat(int format) {
    m_format = format;
    update();
}

void AStatic::SetFontOverride(const QFont& font) {
    m_fontOverride = font;
    update();
}

int AStatic::WrappedTextHeight(const QFontMetrics& metrics) const {
    // The room is as wide as the control (at least 1 pixel) and tall enough never to cut the text;
    // half the int range keeps sums of it in range.
    const QRect room(0, 0, std::max(1, width()), std::numeric_limits<int>::max() / 2);
    return metrics.boundingRect(room, textformat::ToQtFlags(m_format), m_text).height();
}

QRect AStatic::WrappedTextRect(const QFontMetrics& metrics) const {
    // For example a 40-pixel control with 24 pixels of text gives top 8; text taller than the
    // control gives a negative top.
    const int top = (height() - WrappedTextHeight(metrics)) / 2;
    return QRect(0, top, this->width(), height() - top);
}

QFont AStatic::FittingFont() const {
    QFont font = m_fontOverride.value_or(m_ownFont);
    if (m_format & textformat::kSingleLine)
        return font;
    // pixelSize() is -1 for a font sized in points, so only pixel-sized fonts shrink here.
    while (font.pixelSize() > kSmallestPixelSize && WrappedTextHeight(QFontMetrics(font)) > height())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void AStatic::Draw(QPainter& painter) {
    painter.setPen(ToQColor(m_color));
    painter.setFont(FittingFont());
    // ToQtFlags puts wrapped text at the top whatever kVCenter says, so its centring is done by
    // the rectangle instead.
    const bool centreByHand = (m_format & textformat::kVCenter) && !(m_format & textformat::kSingleLine);
    const QRect textRect = centreByHand ? WrappedTextRect(QFontMetrics(painter.font())) : rect();
    textformat::Draw(painter, textRect, m_text, m_format);
    DrawFrame(painter);
}

/*
 * Turns the DrawText-style format flags into Qt alignment flags and draws text with them, cutting
 * a too-wide single line at a word when kWordEllipsis asks for it.
 */
#include "widgets/TextFormat.h"

#include <QFontMetrics>
#include <QPainter>

namespace textformat {

int ToQtFlags(int format) {
    int flags = 0;
    // kCenter wins over kRight; neither gives left.
    if (format & kCenter)
        flags |= Qt::AlignHCenter;
    else if (format & kRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & kSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & kVCenter)
            flags |= Qt::AlignVCenter;
        else if (format & kBottom)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & kWordBreak)
            flags |= Qt::TextWordWrap;
    }
    return flags;
}

namespace {

// A first word wider than `width` is cut with "..." too.
QString ElidedAtWord(const QFontMetrics& metrics, const QString& text, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("...");
    // Each pass cuts at the next space to the left: for "one two three", first "one two..." and
    // then "one..."; a space at index 0 ends the search.
    for (qsizetype end = text.lastIndexOf(u' '); end > 0; end = text.lastIndexOf(u' ', end - 1)) {
        const QString words = text.left(end).trimmed() + ellipsis;
        if (metrics.horizontalAdvance(words) <= width)
            return words;
    }
    // No cut at a word fits, so the line is cut at a character.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

void Draw(QPainter& painter, const QRect& rect, const QString& text, int format) {
    const bool elide = (format & kWordEllipsis) && (format & kSingleLine);
    painter.save();
    // Intersecting keeps any clip already set; save and restore take this clip off again.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(rect, ToQtFlags(format), elide ? ElidedAtWord(painter.fontMetrics(), text, rect.width()) : text);
    painter.restore();
}

} // namespace textformat

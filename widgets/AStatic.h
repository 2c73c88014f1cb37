#pragma once
// A text drawn over the skin in its own font (or the one it is given), colour and format. Wrapped text
// that its font makes taller than the control is drawn smaller, so that no line is lost.

#include "widgets/ColorRef.h"
#include "widgets/SkinnedControl.h"

#include <QFont>
#include <QString>
#include <optional>

class AStatic : public SkinnedControl {
public:
    AStatic(int id, QWidget* parent, const QString& text = QString());

    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }
    void SetTextColor(ColorRef color);
    // The text format flags (textformat::k*), 0 = left and top.
    void SetTextFormat(int format);
    void SetFontOverride(const QFont& font);

    void Draw(QPainter& painter) override;

private:
    static constexpr int kSmallestPixelSize = 9;

    // The height of the text's lines broken at words in the control's width.
    int WrappedTextHeight(const QFontMetrics& metrics) const;
    // Vertical centring of wrapped text by that height.
    QRect WrappedTextRect(const QFontMetrics& metrics) const;
    // The static's font, or for wrapped text taller than the control, the font made a pixel smaller
    // at a time until every line fits (down to kSmallestPixelSize).
    QFont FittingFont() const;

    QString m_text;
    ColorRef m_color = 0;
    int m_format = 0;
    QFont m_ownFont;
    std::optional<QFont> m_fontOverride;
};

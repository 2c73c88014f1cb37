/*
 * Implements a modal alert with a warning icon, a message, up to four description lines and up to
 * five buttons. The constructor creates every control from dialog-unit rectangles, and the setters
 * only store texts. Prepare, which DoModal calls before running, copies the texts into the
 * controls and lays them out in pixels. The layout widens the alert to fit the shown buttons,
 * wraps the message and descriptions to that width, and stacks the non-empty descriptions under
 * the message. It then fixes the height and centres the button row. Each button ends the dialog
 * with its own index, and showEvent gives the focus to the default button when it has a caption.
 */
#include "widgets/AAlert.h"

#include "platform/ui/DialogUnits.h"
#include "widgets/ControlId.h"
#include "widgets/ToolkitFonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

// Starting size in dialog units. LayOut may widen the alert and always recomputes its height.
constexpr int kDialogWidthUnits = 240;
constexpr int kDialogHeightUnits = 102;
constexpr int kIconId = 10012;
constexpr int kMessageId = 10006;
constexpr int kFirstDescriptionId = 10007;
constexpr int kIconSize = 32;

constexpr int kMinimumButtonWidth = 80;
constexpr int kButtonTextPadding = 20;
constexpr int kButtonGap = 10;
constexpr int kTextRightMargin = 20;
constexpr QPoint kIconPosition(12, 10);
constexpr QPoint kMessagePosition(57, 9);
constexpr int kDescriptionLeft = 57;
constexpr int kDescriptionGap = 5;
constexpr int kButtonsGap = 20;
constexpr int kBottomMargin = 9;

const QString kLineBreak = QStringLiteral("\r\n");

// The geometry given here is only a starting point. LayOut moves and resizes every static before
// the alert is shown.
QLabel* MakeStatic(QWidget* parent, int id, const QRect& templateUnits) {
    auto* label = new QLabel(parent);
    SetControlId(*label, id);
    label->setGeometry(nativeui::DialogUnitsToPixels(templateUnits.x(), templateUnits.y(),
                                                     templateUnits.width(), templateUnits.height()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// A line may break after a '\\' too, as it may after a '/', so that a long path shows whole.
QString DisplayText(const QString& text) {
    QString shown = text;
    // "\r\n" becomes a single newline, so a line break does not leave a stray carriage return in
    // the label.
    shown.replace(kLineBreak, QStringLiteral("\n"));
    return shown.replace(QStringLiteral("\\"), QStringLiteral("\\\u200B"));
}

} // namespace

AAlert::AAlert(QWidget* parent) : ExplicitEndDialog(parent) {
    setWindowTitle(QStringLiteral("Alert"));
    setFocusPolicy(Qt::StrongFocus);
    resize(nativeui::DialogUnitsToPixelsX(kDialogWidthUnits),
           nativeui::DialogUnitsToPixelsY(kDialogHeightUnits));

    m_icon = MakeStatic(this, kIconId, QRect(25, 30, 21, 20));
    m_message = MakeStatic(this, kMessageId, QRect(25, 15, 205, 8));
    for (int i = 0; i < kDescriptionCount; ++i)
        m_descriptions[i] = MakeStatic(this, kFirstDescriptionId + i, QRect(60, 30 + 12 * i, 170, 10));
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new QPushButton(this);
        SetControlId(*button, kFirstButtonId + i);
        button->setGeometry(nativeui::DialogUnitsToPixels(10 + 45 * i, 82, 40, 15));
        // No button is the default one: Enter answers nothing (Space clicks the focused button).
        button->setAutoDefault(false);
        // Each button captures its own index, so clicking the third button ends the dialog with 2.
        connect(button, &QPushButton::clicked, this, [this, i] { EndWith(i); });
        m_buttons[i] = button;
    }
}

void AAlert::SetMessage(const QString& text) {
    m_messageText = text;
}

void AAlert::SetDescription(int index, const QString& text) {
    m_descriptionTexts[index] = text;
}

void AAlert::SetButton(int index, const QString& caption) {
    m_captions[index] = caption;
}

int AAlert::DoModal() {
    Prepare();
    return RunModal(-1);
}

void AAlert::Prepare() {
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    // The icon is always the style's warning icon, scaled to 32 by 32.
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize, kIconSize));
    m_message->setFont(toolkitfonts::Make(QStringLiteral("Courier"), 15, toolkitfonts::kWeightBold));
    for (QLabel* description : m_descriptions)
        description->setFont(toolkitfonts::Make(QStringLiteral("Courier"), 14, toolkitfonts::kWeightNormal));
    FillTexts();
    LayOut();
}

void AAlert::showEvent(QShowEvent* event) {
    ExplicitEndDialog::showEvent(event);
    // With no default button, an index outside 0 to 4, or a default button without a caption, the
    // dialog itself takes the focus and no button is made default.
    if (m_defaultButton < 0 || m_defaultButton >= kButtonCount || m_captions[m_defaultButton].isEmpty()) {
        setFocus();
        return;
    }
    m_buttons[m_defaultButton]->setDefault(true);
    m_buttons[m_defaultButton]->setFocus();
}

void AAlert::FillTexts() {
    m_message->setText(DisplayText(m_messageText));
    for (int i = 0; i < kDescriptionCount; ++i)
        m_descriptions[i]->setText(DisplayText(m_descriptionTexts[i]));
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setText(m_captions[i]);
}

int AAlert::VisibleButtonCount() const {
    // Counts only the buttons with a caption.
    return static_cast<int>(std::count_if(m_captions.begin(), m_captions.end(),
                                          [](const QString& caption) { return !caption.isEmpty(); }));
}

void AAlert::LayOut() {
    const int shown = VisibleButtonCount();
    std::array<int, kButtonCount> widths{};
    // Widths are of the client area: the buttons sit 10 pixels from its edges and from one another.
    int required = kButtonGap * (shown + 1);
    for (int i = 0; i < kButtonCount; ++i) {
        const QFontMetrics metrics(m_buttons[i]->font());
        widths[i] =
            std::max(kMinimumButtonWidth, metrics.horizontalAdvance(m_captions[i]) + kButtonTextPadding);
        // Only the widths of the first `shown` buttons count toward the row.
        if (i < shown)
            required += widths[i];
    }
    // The alert only grows here and never shrinks below its starting width.
    if (width() < required)
        resize(required, height());

    // Wrapping depends on the final width, so the statics are fitted only after the width is
    // settled.
    FitStatic(*m_message, m_messageText);
    for (int i = 0; i < kDescriptionCount; ++i)
        FitStatic(*m_descriptions[i], m_descriptionTexts[i]);
    m_icon->move(kIconPosition);
    m_message->move(kMessagePosition);
    // The message's bottom edge is where the first description starts. PlaceDescriptions moves it
    // down past each one shown.
    int bottom = m_message->geometry().y() + m_message->height();
    PlaceDescriptions(bottom);

    const int buttonTop = bottom + kButtonsGap;
    // The height is rebuilt from the content: the button row's top, one button height, and a
    // 9-pixel bottom margin.
    resize(width(), buttonTop + m_buttons[0]->height() + kBottomMargin);
    PlaceButtons(buttonTop, widths, required);
}

void AAlert::FitStatic(QLabel& label, const QString& text) const {
    const int left = label.geometry().x();
    // The static runs from its own left edge to 20 pixels short of the alert's right edge, and is
    // never narrower than 0.
    label.resize(std::max(0, width() - kTextRightMargin - left), label.height());
    // An empty text takes no height, and any other text is as tall as it wraps at that width.
    label.resize(label.width(), text.isEmpty() ? 0 : label.heightForWidth(label.width()));
}

void AAlert::PlaceDescriptions(int& bottom) {
    for (int i = 0; i < kDescriptionCount; ++i) {
        QLabel* description = m_descriptions[i];
        // An empty description is hidden and takes no vertical space, so the lines after it move
        // up.
        if (m_descriptionTexts[i].isEmpty()) {
            description->hide();
            continue;
        }
        description->move(kDescriptionLeft, bottom + kDescriptionGap);
        description->show();
        bottom = description->geometry().y() + description->height();
    }
}

void AAlert::PlaceButtons(int top, const std::array<int, kButtonCount>& widths, int required) {
    const int shown = VisibleButtonCount();
    // The row of width `required` is centred, and the first button starts one gap inside it. For
    // example, a 480-pixel alert with 190 required starts at 155.
    int x = (width() - required) / 2 + kButtonGap;
    for (int i = 0; i < kButtonCount; ++i) {
        QPushButton* button = m_buttons[i];
        button->setGeometry(x, top, widths[i], button->height());
        x += widths[i] + kButtonGap;
        // Buttons past the shown count are placed but hidden, so they take nothing from the
        // centred row.
        button->setVisible(i < shown);
    }
}

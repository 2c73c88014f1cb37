/*
 * Paints each cell entirely by itself, without the base paint: the background, then the check box,
 * the picture and the text, each read from the model's roles. BackgroundOf picks the colour both
 * for the cells and for the view's fill beyond them, so the two match. Text is elided in the
 * middle within TextBox, and the same ShownText decides both what is drawn and whether the tooltip
 * shows the whole text.
 */
#include "app/dialogs/ActionRowDelegate.h"

#include "app/dialogs/ActionListModel.h"
#include "app/dialogs/DialogPictures.h"
#include "widgets/ColorRef.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// This equals the view's kRowHeight, the height the view fixes for every row.
constexpr int kRowHeight = 17;

// Without a widget the list counts as unfocused, so a selection that needs the focus is not shown.
bool ListHasFocus(const QStyleOptionViewItem& option) {
    return option.widget && option.widget->hasFocus();
}

} // namespace

ActionRowDelegate::ActionRowDelegate(const Colors& colors, QObject* parent)
    : QStyledItemDelegate(parent), m_colors(colors) {}

// As wide as the cell's text and picture need; every row of one height.
QSize ActionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Fractions of a pixel count: the cut measures the text to them.
    const auto advance = static_cast<int>(std::ceil(QFontMetricsF(option.font).horizontalAdvance(text)));
    // Example: a text 40.3 pixels wide needs 41 + 2 × 6 = 53. An empty text adds no insets, so a
    // cell with only a picture is as wide as its picture.
    const int textWidth = text.isEmpty() ? 0 : advance + 2 * kTextInset;
    const int imageWidth = index.data(ActionListModel::kImageRole).value<QImage>().width();
    return QSize(std::max(textWidth, imageWidth), kRowHeight);
}

// A cell without a tooltip of its own shows its text there when the cell cuts it.
bool ActionRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    // Other events, cells with their own tooltip, and texts that fit all go to the base.
    if (event->type() != QEvent::ToolTip || !index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!IsCut(option, text))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Passing the cell's rect keeps the tip up only while the pointer stays in the cell.
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

QRect ActionRowDelegate::TextBox(const QStyleOptionViewItem& option) {
    // Example: a 100-pixel cell leaves 88 for the text.
    return option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
}

// Cut in the middle: a song's own name and a file's name end the text.
QString ActionRowDelegate::ShownText(const QStyleOptionViewItem& option, const QString& text) {
    // elidedText returns the text unchanged when it fits, which IsCut relies on.
    return option.fontMetrics.elidedText(text, Qt::ElideMiddle, TextBox(option).width());
}

bool ActionRowDelegate::IsCut(const QStyleOptionViewItem& option, const QString& text) {
    return ShownText(option, text) != text;
}

QColor ActionRowDelegate::StripeOf(int row) const {
    return row % 2 == 0 ? m_colors.evenRows : m_colors.oddRows;
}

QColor ActionRowDelegate::BackgroundOf(const QModelIndex& index, bool selected, bool focused) const {
    // The order is the selection colour, then the model's own BackgroundRole, then the stripe; row
    // 0 takes evenRows.
    if (selected && (focused || !m_colors.selectionNeedsFocus))
        return m_colors.selection;
    const QVariant own = index.data(Qt::BackgroundRole);
    return own.isValid() ? own.value<QColor>() : StripeOf(index.row());
}

void ActionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = ListHasFocus(option);
    const QColor background = BackgroundOf(index, selected, focused);
    painter->fillRect(option.rect, background);
    DrawCheckBox(*painter, option, index);
    DrawImage(*painter, option.rect, index);
    // A cell counts as highlighted when its background equals the selection colour, which includes
    // a row whose own background is that colour.
    DrawText(*painter, option, index, background == m_colors.selection);
}

QRect ActionRowDelegate::CheckBoxRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.data(Qt::CheckStateRole).isValid())
        return {};
    // The box is the sheet's cell size or the style's indicator size, centred in the cell.
    QSize size(dialogpictures::kSheetCell, dialogpictures::kSheetCell);
    if (!m_colors.sheetCheckBox) {
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        size = QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    }
    QRect box(QPoint(0, 0), size);
    box.moveCenter(option.rect.center());
    return box;
}

void ActionRowDelegate::DrawCheckBox(QPainter& painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QRect box = CheckBoxRect(option, index);
    if (box.isEmpty())
        return;
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    if (m_colors.sheetCheckBox) {
        painter.drawImage(box.topLeft(), dialogpictures::SheetImage(dialogpictures::kSheetCheckBox, checked));
        return;
    }
    QStyleOptionViewItem check(option);
    check.rect = box;
    // Only the enabled flag is kept from the cell's state, so selection and hover do not change
    // the indicator; a partly checked state draws as unchecked.
    check.state = (option.state & QStyle::State_Enabled) | (checked ? QStyle::State_On : QStyle::State_Off);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &painter, widget);
}

void ActionRowDelegate::DrawImage(QPainter& painter, const QRect& cell, const QModelIndex& index) const {
    const QImage image = index.data(ActionListModel::kImageRole).value<QImage>();
    if (image.isNull())
        return;
    const QVariant inset = index.data(ActionListModel::kImageInsetRole);
    // An inset from the model puts the picture that far from the cell's left edge; otherwise it is
    // centred. Vertically it is always centred, and the clip keeps a wide picture inside a narrow
    // column.
    const int left =
        inset.isValid() ? cell.left() + inset.toInt() : cell.left() + (cell.width() - image.width()) / 2;
    const int top = cell.top() + (cell.height() - image.height()) / 2;
    painter.save();
    painter.setClipRect(cell);
    painter.drawImage(left, top, image);
    painter.restore();
}

void ActionRowDelegate::DrawText(QPainter& painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index, bool highlighted) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    // Each colour overrides the one before: the button text colour, the model's ForegroundRole,
    // the selected foreground (or the highlight text colour) when highlighted, and grey when the
    // cell is disabled.
    QColor color = ToQColor(syscolor::kButtonText);
    const QVariant own = index.data(Qt::ForegroundRole);
    if (own.isValid())
        color = own.value<QColor>();
    if (highlighted) {
        const QVariant selectedOwn = index.data(ActionListModel::kSelectedForegroundRole);
        color = selectedOwn.isValid() ? selectedOwn.value<QColor>() : ToQColor(syscolor::kHighlightText);
    }
    if (!(option.state & QStyle::State_Enabled))
        color = ToQColor(syscolor::kGrayText);
    const QVariant alignmentData = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment =
        alignmentData.isValid() ? alignmentData.value<Qt::Alignment>() : Qt::AlignLeft | Qt::AlignVCenter;
    const QRect box = TextBox(option);
    painter.save();
    painter.setPen(color);
    painter.setFont(option.font);
    // The text is elided to the box width first, so the alignment matters only for a text shorter
    // than the box.
    painter.drawText(box, static_cast<int>(alignment) | Qt::TextSingleLine, ShownText(option, text));
    painter.restore();
}

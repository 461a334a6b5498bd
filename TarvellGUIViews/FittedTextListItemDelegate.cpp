#include "FittedTextListItemDelegate.h"

#include "PanelLook.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

FittedTextListItemDelegate::FittedTextListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void FittedTextListItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->features & QStyleOptionViewItem::HasDisplay) || option->text.isEmpty())
        return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Where the style lays the text out: its text rectangle less the margin it keeps on
    // either side of the text.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QPaintDevice* device = widget ? const_cast<QWidget*>(widget) : nullptr;
    const PanelLook::FittedText fitted =
        PanelLook::FitLineToWidth(option->font, option->text, textRect.width() - 2 * margin, device);
    option->font = fitted.font;
    option->fontMetrics = device ? QFontMetrics(fitted.font, device) : QFontMetrics(fitted.font);
    option->text = fitted.text;
    // Should the style measure a pixel more than the fit did, it too leaves out the middle.
    option->textElideMode = Qt::ElideMiddle;
}

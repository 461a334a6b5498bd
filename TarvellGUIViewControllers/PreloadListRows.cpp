#include "PreloadListRows.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QScrollBar>

namespace PreloadListRows
{
void PrepareList(QListWidget* list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    list->setAutoScroll(false);
}

void AppendRow(QListWidget* list, const QString& identifier)
{
    auto* item = new QListWidgetItem(identifier, list);
    // A fresh item has no width hint (-1), which the list would not take as a size: the
    // width stays at 0 so that the 100-pixel height holds.
    item->setSizeHint(QSize(qMax(0, item->sizeHint().width()), 100));
}

void PageUp(QListWidget* list)
{
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void PageDown(QListWidget* list)
{
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}
}

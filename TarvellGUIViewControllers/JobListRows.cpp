#include "JobListRows.h"

#include <QItemSelection>
#include <QListWidget>

IJob* JobOfSelectedRow(const QItemSelection& selected, const QListWidget* list, const QVector<IJob*>* jobs,
                       int* index)
{
    if (selected.isEmpty() || !list || !jobs)
        return nullptr;
    const QModelIndexList indexes = selected.indexes();
    if (indexes.isEmpty())
        return nullptr;
    const int row = indexes.first().row();
    if (row < 0 || row >= list->count())
        return nullptr;
    bool ok = false;
    const int jobIndex = indexes.first().data(Qt::DisplayRole).toString().toInt(&ok, 10);
    if (!ok || jobIndex < 0 || jobIndex >= jobs->size())
        return nullptr;
    if (index)
        *index = jobIndex;
    return jobs->at(jobIndex);
}

void AppendJobRow(QListWidget* list, int index)
{
    auto* item = new QListWidgetItem(QString::number(index, 10), list);
    SetRowHeight(item, 60);
}

void SetRowHeight(QListWidgetItem* item, int height)
{
    // Through the data role: setSizeHint drops a hint without a width as invalid.
    item->setData(Qt::SizeHintRole, QSize(item->sizeHint().width(), height));
}

/*
 * Helpers shared by the job lists, whose rows carry job indices as display text. JobOfSelectedRow
 * turns a selection back into a job by reading that text. HighlightedJob and JobOfWorkOrder let a
 * remembered choice survive a reload of the job objects. AppendJobRow and SetRowHeight make the
 * rows.
 */
#include "JobListRows.h"

#include "IJob.h"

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
    // The index comes from the row's text, not its position. Row 0 of a filtered list may read
    // "5", which is job 5 of the vector.
    const int jobIndex = indexes.first().data(Qt::DisplayRole).toString().toInt(&ok, 10);
    if (!ok || jobIndex < 0 || jobIndex >= jobs->size())
        return nullptr;
    if (index)
        *index = jobIndex;
    return jobs->at(jobIndex);
}

void HighlightedJob::Set(int index, const IJob* job)
{
    // A null job resets to unset whatever index is passed, so IsSet turns false.
    m_index = job ? index : -1;
    m_workOrderId = job ? job->WorkOrderId() : QString();
}

void HighlightedJob::Clear()
{
    Set(-1, nullptr);
}

IJob* HighlightedJob::In(const QVector<IJob*>* jobs) const
{
    if (!IsSet() || !jobs)
        return nullptr;
    // IsSet already excludes a negative index. The work order check catches a vector that a reload
    // has reordered or shortened.
    if (m_index < jobs->size() && jobs->at(m_index) && jobs->at(m_index)->WorkOrderId() == m_workOrderId)
        return jobs->at(m_index);
    return JobOfWorkOrder(jobs, m_workOrderId);
}

IJob* JobOfWorkOrder(const QVector<IJob*>* jobs, const QString& workOrderId)
{
    if (!jobs)
        return nullptr;
    for (IJob* job : *jobs) {
        if (job && job->WorkOrderId() == workOrderId)
            return job;
    }
    return nullptr;
}

void AppendJobRow(QListWidget* list, int index)
{
    // The list takes ownership of the item through the parent argument.
    auto* item = new QListWidgetItem(QString::number(index, 10), list);
    SetRowHeight(item, 60);
}

void SetRowHeight(QListWidgetItem* item, int height)
{
    // Through the data role: setSizeHint drops a hint without a width as invalid.
    item->setData(Qt::SizeHintRole, QSize(item->sizeHint().width(), height));
}

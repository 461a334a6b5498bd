#pragma once

#include <QString>
#include <QVector>

class IJob;
class QItemSelection;
class QListWidget;
class QListWidgetItem;

// The job lists encode each row as the index of its job in the job manager's list. A
// tap is read back here; it counts only when its row is still one of the list's rows and
// its index still names a job: between a reload of the jobs (a job pushed over the
// hotspot, a deletion, an added test) and the next rebuild the list may show rows for
// jobs that are gone. Null when the tap must be ignored.
IJob* JobOfSelectedRow(const QItemSelection& selected, const QListWidget* list, const QVector<IJob*>* jobs,
                       int* index = nullptr);

// The first job of the list with that work order; null when none has it.
IJob* JobOfWorkOrder(const QVector<IJob*>* jobs, const QString& workOrderId);

// The job of the row touched last, remembered by its index in the job manager's list and
// its work order, never by the object: a reload of the jobs releases the objects.
class HighlightedJob
{
public:
    void Set(int index, const IJob* job);
    void Clear();
    bool IsSet() const { return m_index >= 0; }
    // The job at the remembered index while it has the remembered work order, else the
    // first of the list that has it (a reload came between); null when none has.
    IJob* In(const QVector<IJob*>* jobs) const;

private:
    int m_index = -1;
    QString m_workOrderId;
};

// Appends a row for the job at that index, 60 pixels high.
void AppendJobRow(QListWidget* list, int index);

// Gives a row of a job or task list its height, keeping the width of its size hint
// (none: -1, the list's own width).
void SetRowHeight(QListWidgetItem* item, int height);

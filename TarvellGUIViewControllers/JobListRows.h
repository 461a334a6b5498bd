#pragma once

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

// Appends a row for the job at that index, 60 pixels high.
void AppendJobRow(QListWidget* list, int index);

// Gives a row of a job or task list its height, keeping the width of its size hint
// (none: -1, the list's own width).
void SetRowHeight(QListWidgetItem* item, int height);

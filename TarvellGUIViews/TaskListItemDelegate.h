#pragma once

#include "IJob.h"

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a row of a job's task list: "sector - antenna" for a site task or the path for
// a path task, and at the right end the task's result: a tick when it passed, a cross when
// it did not, nothing before it is done.
class TaskListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TaskListItemDelegate();

    // The job whose tasks the rows show; not owned, null allowed (nothing is painted).
    void SetSelectedJob(IJob* job);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    IJob* m_job = nullptr;
    const QPixmap m_passedIcon;
    const QPixmap m_notPassedIcon;
    const int m_iconSize = 32;
};

#pragma once

#include "WorkOrderListViewController.h"

#include <QItemSelection>
#include <memory>

class IJobManager;
class QLabel;
class QListWidget;
class QPushButton;
class TaskListItemDelegate;

// The tests of the selected job on the task manager screen: one row per task with its
// result, the work order and the site or path in the two labels above. "Align" loads the
// highlighted task's target into the aligner, turns job mode on, applies the job's
// alignment settings and opens the antenna or point-to-point alignment; "View Report"
// opens the latest stored measurement of the task.
class TaskListViewController : public WorkOrderListViewController
{
    Q_OBJECT

public:
    // Nothing is owned but the delegate it makes; a null argument throws
    // ExceptionCodeBadArgument.
    TaskListViewController(IJobManager* jobManager, QListWidget* list, QPushButton* accept, QPushButton* up,
                           QPushButton* down, QLabel* jobLabel, QLabel* siteOrPathLabel, QPushButton* viewReport);
    ~TaskListViewController() override;

    void Construct(IApplicationModel* applicationModel) override;

public slots:
    void SelectionChanged(QItemSelection selected, QItemSelection deselected);
    void AcceptButtonClicked();
    void ViewReportButtonClicked();

private:
    void Rebuild() override;
    QListWidget* PagedList() const override { return m_list; }

    QListWidget* m_list;
    std::unique_ptr<TaskListItemDelegate> m_delegate;
    QPushButton* m_accept;
    QPushButton* m_up;
    QPushButton* m_down;
    // The row touched last; kept across rebuilds, set only by a selection.
    int m_highlighted = 0;
    QLabel* m_jobLabel;
    QLabel* m_siteOrPathLabel;
    QPushButton* m_viewReport;
};

#pragma once

#include "WorkOrderListViewController.h"

#include <QItemSelection>
#include <memory>

class IJobManager;
class IPathInformation;
class ISiteInformation;
class QLabel;
class QListWidget;
class QPushButton;
class TaskListItemDelegate;

// The tests of the selected job on the task manager screen: one row per task with its
// result, the work order and the site or path in the two labels above. "Align" loads the
// highlighted task's target into the aligner, turns job mode on, applies the job's
// alignment settings and opens the antenna or point-to-point alignment; "View Report"
// opens the latest stored measurement of the task. The aligner is handed a copy of the
// task's target, kept here, so that a reload of the jobs can release the task itself.
class TaskListViewController : public WorkOrderListViewController
{
    Q_OBJECT

public:
    // Nothing is owned but the delegate it makes and the targets it hands over; a null
    // argument throws ExceptionCodeBadArgument.
    TaskListViewController(IJobManager* jobManager, QListWidget* list, QPushButton* accept, QPushButton* up,
                           QPushButton* down, QLabel* jobLabel, QLabel* siteOrPathLabel, QPushButton* viewReport);
    ~TaskListViewController() override;

    void Construct(IApplicationModel* applicationModel) override;
    // The job manager changed: the rows paint the job selected now until the rebuild (a
    // reload releases the one they were made from).
    void UpdateView() override;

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
    // The last site and path target handed to the aligner, which holds one of each and
    // lets go of the one before.
    std::unique_ptr<ISiteInformation> m_siteTarget;
    std::unique_ptr<IPathInformation> m_pathTarget;
};

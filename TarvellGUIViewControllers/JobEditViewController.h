#pragma once

#include "JobListRows.h"
#include "WorkOrderListViewController.h"

#include <QItemSelection>
#include <memory>

class IJob;
class IJobManager;
class JobListItemDelegate;
class QListWidget;
class QPushButton;

// "Add To Job": lists the jobs that can take the target being aligned as a new test (a
// site job of the same site without a test of that sector and antenna, or a job holding
// both kinds of test; in path alignment only the latter), adds the test to the chosen job
// through the work-order store, reloads the jobs, selects the changed job again by its
// work order, turns job mode on and returns to the alignment screen.
class JobEditViewController : public WorkOrderListViewController
{
    Q_OBJECT

public:
    // Nothing is owned but the delegate it makes; a null argument throws
    // ExceptionCodeBadArgument.
    JobEditViewController(IJobManager* jobManager, QListWidget* list, QPushButton* accept, QPushButton* up,
                          QPushButton* down);
    ~JobEditViewController() override;

    void Construct(IApplicationModel* applicationModel) override;

public slots:
    void SelectionChanged(QItemSelection selected, QItemSelection deselected);
    void AcceptButtonClicked();

private:
    void Rebuild() override;
    QListWidget* PagedList() const override { return m_list; }

    // The job of the row touched last; forgotten at every rebuild.
    HighlightedJob m_highlighted;
    QListWidget* m_list;
    QPushButton* m_accept;
    QPushButton* m_up;
    QPushButton* m_down;
    std::unique_ptr<JobListItemDelegate> m_delegate;
};

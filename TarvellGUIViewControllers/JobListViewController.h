#pragma once

#include "AlignmentInformationType.h"
#include "JobListRows.h"
#include "WorkOrderListViewController.h"

#include <QItemSelection>
#include <memory>

class ChoicePromptViewController;
class IJob;
class IJobManager;
class JobListItemDelegate;
class QListWidget;
class QPushButton;
class QTabWidget;

// Fills the two lists of the job manager screen from the job manager: site jobs in the
// "Antenna" tab, path jobs in the "Microwave" tab, jobs that hold both kinds of test in
// both, each narrowed by the search filter on its work order (case-sensitive). Each row's
// text is the index of its job in the job manager's list; the delegate paints the job.
// The row of the selected job is highlighted again after every rebuild. Touching a row
// enables Delete, Setup Job for a job of the tab's kind, and View Report for a job with
// results, pointing the report browser at its site or path.
class JobListViewController : public WorkOrderListViewController
{
    Q_OBJECT

public:
    // Nothing is owned but the delegate it makes. A null job manager, list or button
    // throws ExceptionCodeBadArgument; the tab widget and the prompt must be given too.
    JobListViewController(IJobManager* jobManager, QTabWidget* tabs, QListWidget* siteList, QListWidget* pathList,
                          QPushButton* accept, QPushButton* up, QPushButton* down, QPushButton* openReport,
                          QPushButton* deleteJob, ChoicePromptViewController* deletePrompt);
    ~JobListViewController() override;

    void Construct(IApplicationModel* applicationModel) override;

public slots:
    void SiteSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void PathSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void AcceptButtonClicked();
    void DeleteJobButtonClicked();
    void OpenReportButtonClicked();

private:
    void Rebuild() override;
    void SelectionChanged(const QItemSelection& selected, QListWidget* list, AlignmentInformationType tabType);
    // The list of the tab on show.
    QListWidget* PagedList() const override;

    // The job of the row touched last; forgotten at every rebuild.
    HighlightedJob m_highlighted;
    QTabWidget* m_tabs;
    QListWidget* m_siteList;
    QListWidget* m_pathList;
    QPushButton* m_accept;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_openReport;
    QPushButton* m_delete;
    std::unique_ptr<JobListItemDelegate> m_delegate;
    ChoicePromptViewController* m_deletePrompt;
};

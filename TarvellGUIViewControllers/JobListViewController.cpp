/*
 * Runs the job browser. Two tabs list the same job vector: site jobs in one, path jobs in the
 * other, and unassigned jobs in both, all filtered by the filter manager's text. Rebuild refills
 * both lists and reselects the job manager's current job. A tap in either list goes through
 * SelectionChanged, which remembers the job, sets which buttons apply and points the report
 * selector at the job's site or path. Accept and delete first make the remembered job the job
 * manager's selection; accept then opens the task manager and delete raises the prompt.
 */
#include "JobListViewController.h"

#include "ChoicePromptViewController.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IFilterManager.h"
#include "IJob.h"
#include "IJobManager.h"
#include "IReportMeasurementManager.h"
#include "IReportSelector.h"
#include "JobListItemDelegate.h"
#include "JobListRows.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

JobListViewController::JobListViewController(IJobManager* jobManager, QTabWidget* tabs, QListWidget* siteList,
                                             QListWidget* pathList, QPushButton* accept, QPushButton* up,
                                             QPushButton* down, QPushButton* openReport, QPushButton* deleteJob,
                                             ChoicePromptViewController* deletePrompt)
    : WorkOrderListViewController(jobManager)
    , m_tabs(tabs)
    , m_siteList(siteList)
    , m_pathList(pathList)
    , m_accept(accept)
    , m_up(up)
    , m_down(down)
    , m_openReport(openReport)
    , m_delete(deleteJob)
    , m_deletePrompt(deletePrompt)
{
    // m_tabs and m_deletePrompt may be null, and every use of them checks first.
    if (!siteList || !pathList || !accept || !up || !down || !openReport || !deleteJob) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
    // A single delegate serves both lists.
    m_delegate = std::make_unique<JobListItemDelegate>(jobManager->Jobs());
    PrepareList(m_siteList, m_delegate.get());
    PrepareList(m_pathList, m_delegate.get());
    connect(m_siteList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JobListViewController::SiteSelectionChanged);
    connect(m_pathList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JobListViewController::PathSelectionChanged);
    connect(m_accept, &QPushButton::clicked, this, &JobListViewController::AcceptButtonClicked);
    ConnectPaging(m_up, m_down);
    connect(m_openReport, &QPushButton::clicked, this, &JobListViewController::OpenReportButtonClicked);
    connect(m_delete, &QPushButton::clicked, this, &JobListViewController::DeleteJobButtonClicked);
}

// The lists keep only a guarded pointer to the delegate.
JobListViewController::~JobListViewController() = default;

void JobListViewController::Construct(IApplicationModel* applicationModel)
{
    if (applicationModel) {
        if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
            buzzer->RegisterValidWidget(m_siteList->viewport());
            buzzer->RegisterValidWidget(m_pathList->viewport());
            buzzer->RegisterValidWidget(m_accept);
            buzzer->RegisterValidWidget(m_up);
            buzzer->RegisterValidWidget(m_down);
            buzzer->RegisterValidWidget(m_openReport);
            buzzer->RegisterValidWidget(m_delete);
        }
        m_delegate->Construct(applicationModel);
    }
    m_applicationModel = applicationModel;
    // Marks the lists for rebuild now that the filter, the reports and the commands can be
    // reached.
    m_dirty = true;
}

void JobListViewController::Rebuild()
{
    m_siteList->clear();
    m_pathList->clear();
    m_accept->setEnabled(false);
    m_openReport->setEnabled(false);
    m_delete->setEnabled(false);
    // Each rebuild starts with nothing highlighted and all three buttons off. The reselect below
    // turns back on those that apply.
    m_highlighted.Clear();

    const QVector<IJob*>* jobs = m_jobManager->Jobs();
    IFilterManager* filterManager = m_applicationModel ? m_applicationModel->GetFilterManager() : nullptr;
    const QString filter = filterManager ? filterManager->GetFilter() : QString();
    IJob* selected = m_jobManager->SelectedJob();
    for (int i = 0; i < jobs->size(); ++i) {
        IJob* job = jobs->at(i);
        if (!job || !job->Valid())
            continue;
        // Matching is a case-sensitive substring test: the filter "12" keeps the work orders
        // "A123" and "120".
        if (!job->WorkOrderId().contains(filter, Qt::CaseSensitive))
            continue;
        const AlignmentInformationType type = job->AlignmentInfoType();
        // An unassigned job lands in both lists, so the same index can appear in each.
        const bool site = type == AlignmentInformationType::Site || type == AlignmentInformationType::Unassigned;
        const bool path = type == AlignmentInformationType::Path || type == AlignmentInformationType::Unassigned;
        for (QListWidget* list : {site ? m_siteList : nullptr, path ? m_pathList : nullptr}) {
            if (!list)
                continue;
            AppendJobRow(list, i);
            // Highlights the selected job again through the selection handler.
            if (job == selected)
                list->setCurrentRow(list->count() - 1);
        }
    }
    m_siteList->repaint();
    m_pathList->repaint();
    m_dirty = false;
}

void JobListViewController::SiteSelectionChanged(QItemSelection selected, QItemSelection /*deselected*/)
{
    SelectionChanged(selected, m_siteList, AlignmentInformationType::Site);
}

void JobListViewController::PathSelectionChanged(QItemSelection selected, QItemSelection /*deselected*/)
{
    SelectionChanged(selected, m_pathList, AlignmentInformationType::Path);
}

void JobListViewController::SelectionChanged(const QItemSelection& selected, QListWidget* list,
                                             AlignmentInformationType tabType)
{
    const bool siteTab = tabType == AlignmentInformationType::Site;
    int index = -1;
    IJob* job = JobOfSelectedRow(selected, list, m_jobManager->Jobs(), &index);
    if (!job)
        return;
    qDebug().noquote() << (siteTab ? QStringLiteral("Setting current job (site) to index ")
                                   : QStringLiteral("Setting current job (path) to path index "))
                       << index;
    m_highlighted.Set(index, job);
    m_delete->setEnabled(true);
    // Accept is offered only in the tab of the job's own type, so neither tab can accept an
    // unassigned job, though either tab can delete it.
    const bool ofThisTab = job->AlignmentInfoType() == tabType;
    m_accept->setEnabled(ofThisTab);
    // A job without completed tasks has no report to open.
    if (job->CompletedTasks() < 1) {
        m_openReport->setEnabled(false);
        return;
    }
    m_openReport->setEnabled(true);
    if (!ofThisTab) {
        // A job of both kinds opens whatever report the browser held before.
        qDebug() << (siteTab ? "A path job was sorted into the incorrect list"
                             : "A site job was sorted into the incorrect list");
        return;
    }
    IReportMeasurementManager* reports =
        m_applicationModel ? m_applicationModel->GetReportMeasurementManager() : nullptr;
    IReportSelector* selector = reports ? reports->GetReportSelector() : nullptr;
    if (!selector)
        return;
    // The selector is steered on every tap, so OpenReport later shows the tapped job's site or
    // path.
    if (siteTab) {
        selector->UpdateSelectedReportMode(ReportMode::Site);
        selector->UpdateSelectedSiteID(job->SiteOrPathName());
    } else {
        selector->UpdateSelectedReportMode(ReportMode::Path);
        selector->UpdatedSelectedPathID(job->SiteOrPathName());
    }
}

QListWidget* JobListViewController::PagedList() const
{
    if (!m_tabs)
        return nullptr;
    // Tab 0 holds site jobs and tab 1 path jobs. Any other tab yields no list to page.
    switch (m_tabs->currentIndex()) {
    case 0:
        return m_siteList;
    case 1:
        return m_pathList;
    default:
        return nullptr;
    }
}

void JobListViewController::AcceptButtonClicked()
{
    if (!m_applicationModel) {
        qDebug() << "Null application model in JobListViewController";
        return;
    }
    // With nothing tapped since the last rebuild, accept does nothing.
    if (!m_highlighted.IsSet())
        return;
    // Resolving through In finds the job again by its work order when a reload came between the
    // tap and the press.
    if (!m_jobManager->SelectJob(m_highlighted.In(m_jobManager->Jobs())))
        qDebug() << "Unable to assign selected job to job manager";
    if (ICommand* taskManager = m_applicationModel->GetCommand(ShowTaskManagerScreen))
        taskManager->Execute();
}

void JobListViewController::DeleteJobButtonClicked()
{
    if (!m_applicationModel || !m_highlighted.IsSet())
        return;
    // A work order that a reload took away cannot be selected: the prompt would delete
    // the job manager's current selection, another job.
    if (!m_jobManager->SelectJob(m_highlighted.In(m_jobManager->Jobs()))) {
        qDebug() << "Unable to assign selected job to job manager";
        return;
    }
    // Without a prompt, the job is only selected and nothing is deleted.
    if (m_deletePrompt)
        m_deletePrompt->TriggerPrompt();
}

void JobListViewController::OpenReportButtonClicked()
{
    if (!m_applicationModel)
        return;
    // Needs no highlight, because the tap has already steered the report selector.
    if (ICommand* openReport = m_applicationModel->GetCommand(OpenReport))
        openReport->Execute();
}

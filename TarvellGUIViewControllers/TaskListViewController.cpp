/*
 * Drives the task list of the job manager's selected job. The constructor wires the selection,
 * Accept, paging and View Report, and Construct supplies the application model the buttons need.
 * Rebuild empties the list and makes one numbered row per alignment task of the selected job, then
 * fills and fits the job and site-or-path labels. A selection records the highlighted row and
 * enables the buttons. Accept and View Report look that row up again in whichever job is selected
 * when they run, so a stale row index is checked against the current task count before use.
 */
#include "TaskListViewController.h"

#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IAlignmentTask.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IJob.h"
#include "IJobManager.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IReportMeasurementManager.h"
#include "IViewManager.h"
#include "JobListRows.h"
#include "LabelFit.h"
#include "PathInformation.h"
#include "SiteInformation.h"
#include "TarvellCommand.h"
#include "TaskListItemDelegate.h"

#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TaskListViewController::TaskListViewController(IJobManager* jobManager, QListWidget* list, QPushButton* accept,
                                               QPushButton* up, QPushButton* down, QLabel* jobLabel,
                                               QLabel* siteOrPathLabel, QPushButton* viewReport)
    : WorkOrderListViewController(jobManager)
    , m_list(list)
    , m_accept(accept)
    , m_up(up)
    , m_down(down)
    , m_jobLabel(jobLabel)
    , m_siteOrPathLabel(siteOrPathLabel)
    , m_viewReport(viewReport)
{
    if (!list || !accept || !up || !down || !jobLabel || !siteOrPathLabel || !viewReport) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
    // The list gets only the raw delegate pointer; the controller keeps ownership, so the delegate
    // lives exactly as long as the controller.
    m_delegate = std::make_unique<TaskListItemDelegate>();
    PrepareList(m_list, m_delegate.get());
    // The selection model's change carries the chosen row, which becomes the row Accept and View
    // Report act on.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TaskListViewController::SelectionChanged);
    connect(m_accept, &QPushButton::clicked, this, &TaskListViewController::AcceptButtonClicked);
    ConnectPaging(m_up, m_down);
    connect(m_viewReport, &QPushButton::clicked, this, &TaskListViewController::ViewReportButtonClicked);
}

TaskListViewController::~TaskListViewController() = default;

void TaskListViewController::Construct(IApplicationModel* applicationModel)
{
    // The list is registered through its viewport because presses on rows land there; View Report
    // is not registered, and nothing is when the model or its buzzer is null.
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr) {
        buzzer->RegisterValidWidget(m_list->viewport());
        buzzer->RegisterValidWidget(m_accept);
        buzzer->RegisterValidWidget(m_up);
        buzzer->RegisterValidWidget(m_down);
    }
    m_applicationModel = applicationModel;
    // Rebuild clears this flag, so raising it here asks for the list to be built afresh now that
    // the model is known.
    m_dirty = true;
}

void TaskListViewController::UpdateView()
{
    m_delegate->SetSelectedJob(m_jobManager->SelectedJob());
    WorkOrderListViewController::UpdateView();
}

void TaskListViewController::Rebuild()
{
    // Every rebuild starts with no rows and both buttons off, so a row must be selected again
    // before either turns on, while m_highlighted keeps its old value.
    m_list->clear();
    m_accept->setEnabled(false);
    m_viewReport->setEnabled(false);
    IJob* job = m_jobManager->SelectedJob();
    // With no selected job the list stays empty and the job label keeps only its prefix.
    if (!job) {
        m_jobLabel->setText(QStringLiteral("Job: "));
        m_siteOrPathLabel->setText(QString());
        FitLabelText(m_jobLabel);
        FitLabelText(m_siteOrPathLabel);
        m_dirty = false;
        return;
    }
    const QString jobText = QStringLiteral("Job: ") + job->WorkOrderId();
    m_delegate->SetSelectedJob(job);
    QString siteOrPathText;
    switch (job->AlignmentInfoType()) {
    case AlignmentInformationType::Site:
        siteOrPathText = QStringLiteral("Site ID: ") + job->SiteOrPathName();
        break;
    case AlignmentInformationType::Path:
        siteOrPathText = QStringLiteral("Path ID: ") + job->SiteOrPathName();
        break;
    default:
        break;
    }
    // A job with no task vector gives no rows; each row's text is just its index, e.g. "0", "1",
    // "2" for three tasks.
    const int taskCount = job->AlignmentTasks() ? job->AlignmentTasks()->size() : 0;
    for (int i = 0; i < taskCount; ++i) {
        // Passing the list as the item's parent inserts it; every row is 60 high.
        SetRowHeight(new QListWidgetItem(QString::number(i, 10), m_list), 60);
    }
    m_jobLabel->setText(jobText);
    m_siteOrPathLabel->setText(siteOrPathText);
    // A work order or site of the full length shrinks the label's text to fit, down to the
    // width floor, and beyond it keeps the beginning and the end of the identifier.
    FitLabelText(m_jobLabel);
    FitLabelText(m_siteOrPathLabel);
    m_accept->setEnabled(false);
    m_list->repaint();
    m_dirty = false;
}

void TaskListViewController::SelectionChanged(QItemSelection selected, QItemSelection /*deselected*/)
{
    // A change that only deselects, such as a clear, leaves the buttons and the highlighted row as
    // they were.
    if (selected.isEmpty() || selected.indexes().isEmpty())
        return;
    const int row = selected.indexes().first().row();
    IJob* job = m_jobManager->SelectedJob();
    if (!job)
        return;
    m_delegate->SetSelectedJob(job);
    QVector<IAlignmentTask*>* tasks = job->AlignmentTasks();
    // Rows and tasks can differ until the next rebuild, so a row past the job's tasks or a null
    // task changes nothing.
    if (!tasks || row < 0 || row >= tasks->size() || !tasks->at(row))
        return;
    // A report exists to view only once the task is no longer Incomplete.
    m_viewReport->setEnabled(tasks->at(row)->GetStatus() != AlignmentTaskStatus::Incomplete);
    m_accept->setEnabled(true);
    m_highlighted = row;
}

void TaskListViewController::AcceptButtonClicked()
{
    if (!m_applicationModel) {
        qDebug() << "Null application model in TaskListViewController";
        return;
    }
    IJob* job = m_jobManager->SelectedJob();
    QVector<IAlignmentTask*>* tasks = job ? job->AlignmentTasks() : nullptr;
    // The selected job may have changed since the row was chosen, so the index is checked again
    // against its tasks now.
    if (!tasks || m_highlighted < 0 || m_highlighted >= tasks->size() || !tasks->at(m_highlighted))
        return;
    IAlignmentTask* task = tasks->at(m_highlighted);
    IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    if (!aligner || !preferences)
        return;
    bool valid = false;
    TarvellCommand alignment;
    switch (task->Type()) {
    case AlignmentInformationType::Site: {
        ISiteInformation* site = task->SiteInfo(&valid);
        if (!valid || !site)
            return;
        // The aligner is pointed at the new copy before the move frees the previous one, so it
        // never holds a freed target.
        auto target = std::make_unique<SiteInformation>(*site);
        aligner->SetSiteInformation(target.get());
        m_siteTarget = std::move(target);
        // A site task opens the antenna alignment screen; a path task below opens point-to-point.
        alignment = ShowAntennaAlignmentScreen;
        break;
    }
    case AlignmentInformationType::Path: {
        IPathInformation* path = task->PathInfo(&valid);
        if (!valid || !path)
            return;
        auto target = std::make_unique<PathInformation>(*path);
        aligner->SetPathInformation(target.get());
        m_pathTarget = std::move(target);
        alignment = ShowPointToPointScreen;
        break;
    }
    default:
        // Any other task type opens nothing and leaves the aligner and preferences untouched.
        return;
    }
    // Job mode and the task's settings are applied only once a target is set, and before the
    // screen command runs.
    aligner->SetJobMode(true);
    preferences->ApplyAlignmentSettings(task->Settings());
    if (ICommand* command = m_applicationModel->GetCommand(alignment))
        command->Execute();
}

void TaskListViewController::ViewReportButtonClicked()
{
    if (!m_applicationModel) {
        qDebug() << "Null application model in TaskListViewController";
        return;
    }
    IPathManager* paths = m_applicationModel->GetPathManager();
    // Without available storage there is no report to load, so no screen opens.
    if (!paths || !paths->IsStorageAvailable())
        return;
    IJob* job = m_jobManager->SelectedJob();
    QVector<IAlignmentTask*>* tasks = job ? job->AlignmentTasks() : nullptr;
    if (!tasks || m_highlighted < 0 || m_highlighted >= tasks->size() || !tasks->at(m_highlighted))
        return;
    // The report screen opens even when no report manager is there to load a measurement.
    if (IReportMeasurementManager* reports = m_applicationModel->GetReportMeasurementManager())
        reports->LoadLatestMeasurementFor(tasks->at(m_highlighted)->Info());
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->PresentScreen(ReportTable);
}

/*
 * Drives the list of jobs that can take the current alignment target. Construct stores the
 * application model and marks the list dirty. Rebuild, the base's rebuild hook, adds one row per
 * eligible job, and each row holds that job's index. A tap remembers the job in m_highlighted and
 * enables accept. Accept adds a site or path test through the job parser, reloads the jobs,
 * reselects the changed job by its work order and executes the matching alignment screen command.
 */
#include "JobEditViewController.h"

#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IJob.h"
#include "IJobManager.h"
#include "IJobParserModel.h"
#include "JobListItemDelegate.h"
#include "JobListRows.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QListWidget>
#include <QPushButton>

JobEditViewController::JobEditViewController(IJobManager* jobManager, QListWidget* list, QPushButton* accept,
                                             QPushButton* up, QPushButton* down)
    : WorkOrderListViewController(jobManager)
    , m_list(list)
    , m_accept(accept)
    , m_up(up)
    , m_down(down)
{
    // All four widgets are used without further checks later, so a missing one stops construction.
    if (!list || !accept || !up || !down) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
    // The delegate is handed the job manager's vector, the same one the rows' indices refer to.
    m_delegate = std::make_unique<JobListItemDelegate>(jobManager->Jobs());
    PrepareList(m_list, m_delegate.get());
    connect(m_accept, &QPushButton::clicked, this, &JobEditViewController::AcceptButtonClicked);
    ConnectPaging(m_up, m_down);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JobEditViewController::SelectionChanged);
}

JobEditViewController::~JobEditViewController() = default;

void JobEditViewController::Construct(IApplicationModel* applicationModel)
{
    if (applicationModel) {
        if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
            buzzer->RegisterValidWidget(m_accept);
            buzzer->RegisterValidWidget(m_up);
            buzzer->RegisterValidWidget(m_down);
        }
        m_delegate->Construct(applicationModel);
    }
    m_applicationModel = applicationModel;
    // Forces a rebuild now that the aligner and job parser can be reached.
    m_dirty = true;
}

void JobEditViewController::Rebuild()
{
    // Clearing first means an early return below leaves an empty list, accept off and the
    // controller still dirty.
    m_list->clear();
    m_accept->setEnabled(false);
    m_highlighted.Clear();
    const QVector<IJob*>* jobs = m_jobManager->Jobs();
    IAlignerModel* aligner = m_applicationModel ? m_applicationModel->GetAlignerModel() : nullptr;
    if (!aligner)
        return;
    const AlignmentInformationType mode = aligner->GetMode();
    ISiteInformation* site = nullptr;
    // Site mode needs the site itself for the per-job check. Path mode only needs a path to exist,
    // because no path job is ever offered.
    if (mode == AlignmentInformationType::Site) {
        site = aligner->GetSiteInformation();
        if (!site)
            return; // stays dirty: tried again on every tick until a target is loaded
    } else if (mode == AlignmentInformationType::Path) {
        if (!aligner->GetPathInformation())
            return;
    } else {
        return;
    }
    IJobParserModel* parser = m_applicationModel->GetJobParserModel();
    for (int i = 0; i < jobs->size(); ++i) {
        IJob* job = jobs->at(i);
        if (!job || !job->Valid())
            continue;
        bool offered = false;
        // A site job is offered only in site mode and only when the parser accepts this site. An
        // unassigned job is always offered. Path jobs and any other type are never offered.
        switch (job->AlignmentInfoType()) {
        case AlignmentInformationType::Site:
            offered = mode == AlignmentInformationType::Site && parser && parser->CanAddSiteToJob(job, site);
            break;
        case AlignmentInformationType::Unassigned:
            offered = true;
            break;
        default:
            break;
        }
        if (offered)
            AppendJobRow(m_list, i);
    }
    // Only a pass that reaches the end clears dirty.
    m_list->repaint();
    m_dirty = false;
}

void JobEditViewController::SelectionChanged(QItemSelection selected, QItemSelection /*deselected*/)
{
    if (selected.isEmpty())
        return;
    qDebug() << "Selection changing";
    int index = -1;
    // The row's text is the job index. A row from a stale list yields null and leaves accept as it
    // was.
    IJob* job = JobOfSelectedRow(selected, m_list, m_jobManager->Jobs(), &index);
    if (!job)
        return;
    m_accept->setEnabled(true);
    qDebug().noquote() << QStringLiteral("Setting job edit index to ") << index;
    // The work order is kept with the index so the job can be found again after a reload.
    m_highlighted.Set(index, job);
}

void JobEditViewController::AcceptButtonClicked()
{
    // Uses the index while it still names the same work order, and otherwise searches by work
    // order. The result is null when the job is gone.
    IJob* highlighted = m_highlighted.In(m_jobManager->Jobs());
    if (!highlighted) {
        qDebug() << "Got null for job edit select";
        return;
    }
    if (!m_applicationModel)
        return;
    IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
    IJobParserModel* parser = m_applicationModel->GetJobParserModel();
    if (!aligner || !parser)
        return;
    // Copied before the reload, because the reload replaces the job objects and highlighted would
    // dangle.
    const QString workOrderId = highlighted->WorkOrderId();
    const AlignmentInformationType mode = aligner->GetMode();
    // The screen to return to follows the mode: a site test goes back to antenna alignment, a path
    // test to point-to-point. Any other mode adds nothing.
    TarvellCommand alignment;
    if (mode == AlignmentInformationType::Site) {
        parser->AddSiteTestToJob(highlighted, aligner->GetSiteInformation());
        alignment = ShowAntennaAlignmentScreen;
    } else if (mode == AlignmentInformationType::Path) {
        parser->AddPathTestToJob(highlighted, aligner->GetPathInformation());
        alignment = ShowPointToPointScreen;
    } else {
        return;
    }
    // The reload replaces the job objects: the changed job is found again by its work
    // order, and the highlight is forgotten.
    m_highlighted.Clear();
    m_jobManager->ReloadJobs();
    IJob* changed = JobOfWorkOrder(m_jobManager->Jobs(), workOrderId);
    // When the reloaded list lacks the work order, no job is selected and no screen opens.
    if (!changed)
        return;
    m_jobManager->SelectJob(changed);
    // Job mode is switched on only after the changed job has been selected.
    aligner->SetJobMode(true);
    if (ICommand* command = m_applicationModel->GetCommand(alignment))
        command->Execute();
}

/*
 * Opens the report that belongs to the selected job. IsEnabled requires a selected job with
 * completed tasks and available storage. Execute points the report selector at the job's site or
 * path, loads that report and presents the report table. The start is announced only once the
 * selector has been found, and every path after that ends with an announcement.
 */
#include "OpenSelectedJobReportCommand.h"

#include "IApplicationModel.h"
#include "IFilterManager.h"
#include "IJobManager.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IReportSelector.h"
#include "IViewManager.h"

OpenSelectedJobReportCommand::OpenSelectedJobReportCommand() = default;

OpenSelectedJobReportCommand::~OpenSelectedJobReportCommand() = default;

bool OpenSelectedJobReportCommand::IsEnabled()
{
    IApplicationModel* application = ApplicationModel();
    if (!application)
        return false;
    IJobManager* jobs = application->GetJobManager();
    IJob* job = jobs ? jobs->SelectedJob() : nullptr;
    if (!job || !EnabledFlag())
        return false;
    IPathManager* paths = application->GetPathManager();
    if (!paths || !paths->IsStorageAvailable())
        return false;
    return job->CompletedTasks() > 0;
}

void OpenSelectedJobReportCommand::Execute()
{
    if (!ApplicationModel() || !IsEnabled())
        return;
    IApplicationModel* application = ApplicationModel();
    IReportMeasurementManager* reports = application->GetReportMeasurementManager();
    IReportSelector* selector = reports ? reports->GetReportSelector() : nullptr;
    if (!selector)
        return;
    NotifySubscribersOfExecutionStart(OpenSelectedJobReport);
    // IsEnabled just returned true, which needs a job manager and a selected job, so neither is
    // tested again here.
    IJob* job = application->GetJobManager()->SelectedJob();
    const QString name = job->SiteOrPathName();
    // Any alignment type other than Site is handled as a path.
    if (job->AlignmentInfoType() == AlignmentInformationType::Site) {
        selector->UpdateSelectedReportMode(ReportMode::Site);
        selector->UpdateSelectedSiteID(name);
    } else {
        selector->UpdateSelectedReportMode(ReportMode::Path);
        selector->UpdatedSelectedPathID(name);
    }
    // A failed load leaves the selector set to the job's site or path and the current screen
    // unchanged.
    if (!reports->LoadSelectedReport()) {
        NotifySubscribersofExecutionComplete(OpenSelectedJobReport, ExecuteResultFailure);
        return;
    }
    if (IFilterManager* filter = application->GetFilterManager())
        filter->ClearFilter();
    if (IViewManager* viewManager = application->GetViewManager())
        viewManager->PresentScreen(ReportTable);
    NotifySubscribersofExecutionComplete(OpenSelectedJobReport, ExecuteResultSuccess);
}

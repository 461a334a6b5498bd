/*
 * Loads the selected report through the measurement manager. Only when the load succeeds does it
 * clear the filter and present the report table. The start is announced before loading, so a
 * failed or impossible load ends with a failure announcement and no screen change.
 */
#include "OpenReportCommand.h"

#include "IApplicationModel.h"
#include "IFilterManager.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IViewManager.h"

OpenReportCommand::OpenReportCommand() = default;

OpenReportCommand::~OpenReportCommand() = default;

bool OpenReportCommand::IsEnabled()
{
    IPathManager* paths = ApplicationModel() ? ApplicationModel()->GetPathManager() : nullptr;
    return EnabledFlag() && paths && paths->IsStorageAvailable();
}

void OpenReportCommand::Execute()
{
    // IsEnabled includes the storage test, so nothing is loaded while storage is unavailable.
    if (!ApplicationModel() || !IsEnabled())
        return;
    IReportMeasurementManager* measurements = ApplicationModel()->GetReportMeasurementManager();
    NotifySubscribersOfExecutionStart(OpenReport);
    if (!measurements || !measurements->LoadSelectedReport()) {
        NotifySubscribersofExecutionComplete(OpenReport, ExecuteResultFailure);
        return;
    }
    if (IFilterManager* filter = ApplicationModel()->GetFilterManager())
        filter->ClearFilter();
    if (IViewManager* viewManager = ApplicationModel()->GetViewManager())
        viewManager->PresentScreen(ReportTable);
    NotifySubscribersofExecutionComplete(OpenReport, ExecuteResultSuccess);
}

/*
 * Deletes the selected report through the report manager, but only while the path manager reports
 * storage available; start and success are announced around the deletion.
 */
#include "DeleteReportCommand.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IReportManager.h"

DeleteReportCommand::DeleteReportCommand() = default;

DeleteReportCommand::~DeleteReportCommand() = default;

bool DeleteReportCommand::IsEnabled()
{
    IPathManager* paths = ApplicationModel() ? ApplicationModel()->GetPathManager() : nullptr;
    // A missing model or path manager reads as disabled.
    return EnabledFlag() && paths && paths->IsStorageAvailable();
}

void DeleteReportCommand::Execute()
{
    // Not while the partition is shared over USB, where nothing of it can be deleted.
    if (!ApplicationModel() || !IsEnabled())
        return;
    NotifySubscribersOfExecutionStart(DeleteReport);
    if (IReportManager* reports = ApplicationModel()->GetReportManager())
        reports->DeleteSelectedReport();
    NotifySubscribersofExecutionComplete(DeleteReport, ExecuteResultSuccess);
}

/*
 * Moves the report table back one measurement when IsEnabled allows it, announcing start and
 * success.
 */
#include "GoToPreviousMeasurementCommand.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IViewManager.h"

GoToPreviousMeasurementCommand::GoToPreviousMeasurementCommand() = default;

GoToPreviousMeasurementCommand::~GoToPreviousMeasurementCommand() = default;

bool GoToPreviousMeasurementCommand::IsEnabled()
{
    IApplicationModel* application = ApplicationModel();
    if (!application)
        return false;
    IViewManager* viewManager = application->GetViewManager();
    IPathManager* paths = application->GetPathManager();
    IReportMeasurementManager* measurements = application->GetReportMeasurementManager();
    // Index 0 is the first measurement, so any index above it has a predecessor; from index 2 the
    // step goes to 1.
    return viewManager && viewManager->CurrentScreen() == ReportTable && paths && paths->IsStorageAvailable()
        && measurements && measurements->CurrentMeasurementIndex() > 0 && EnabledFlag();
}

void GoToPreviousMeasurementCommand::Execute()
{
    if (!ApplicationModel() || !IsEnabled())
        return;
    NotifySubscribersOfExecutionStart(GoToPreviousMeasurement);
    // IsEnabled has just proved the measurement manager non-null, so it is called without a
    // further test.
    ApplicationModel()->GetReportMeasurementManager()->PreviousMeasurement();
    NotifySubscribersofExecutionComplete(GoToPreviousMeasurement, ExecuteResultSuccess);
}

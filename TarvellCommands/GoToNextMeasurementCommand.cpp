/*
 * Advances the report table to the next measurement when IsEnabled allows it, announcing start and
 * success.
 */
#include "GoToNextMeasurementCommand.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IViewManager.h"

GoToNextMeasurementCommand::GoToNextMeasurementCommand() = default;

GoToNextMeasurementCommand::~GoToNextMeasurementCommand() = default;

bool GoToNextMeasurementCommand::IsEnabled()
{
    IApplicationModel* application = ApplicationModel();
    if (!application)
        return false;
    IViewManager* viewManager = application->GetViewManager();
    IPathManager* paths = application->GetPathManager();
    IReportMeasurementManager* measurements = application->GetReportMeasurementManager();
    // The index must be below count minus one. With 5 measurements, index 3 passes and index 4
    // does not; with none, count minus one is -1 and no index passes. Each pointer is tested
    // before it is used.
    return viewManager && viewManager->CurrentScreen() == ReportTable && paths && paths->IsStorageAvailable()
        && measurements && measurements->CurrentMeasurementIndex() < measurements->MeasurementCount() - 1
        && EnabledFlag();
}

void GoToNextMeasurementCommand::Execute()
{
    if (!ApplicationModel() || !IsEnabled())
        return;
    NotifySubscribersOfExecutionStart(GoToNextMeasurement);
    // IsEnabled has just proved the measurement manager non-null, so it is called without a
    // further test.
    ApplicationModel()->GetReportMeasurementManager()->NextMeasurement();
    NotifySubscribersofExecutionComplete(GoToNextMeasurement, ExecuteResultSuccess);
}

/*
 * Opens the calibration choice screen through the view manager, wrapped in start and success
 * notifications carrying the ShowCalibrationSelectScreen identifier.
 */
#include "ShowCalibrationSelectScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowCalibrationSelectScreenCommand::ShowCalibrationSelectScreenCommand() = default;

ShowCalibrationSelectScreenCommand::~ShowCalibrationSelectScreenCommand() = default;

void ShowCalibrationSelectScreenCommand::Execute()
{
    // A failed IsConstructedAndEnabled check returns before any lookup or notification.
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowCalibrationSelectScreen);
    viewManager->PresentScreen(CalibrationSelect);
    NotifySubscribersofExecutionComplete(ShowCalibrationSelectScreen, ExecuteResultSuccess);
}

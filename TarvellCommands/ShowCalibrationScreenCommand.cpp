/*
 * Opens the tilt calibration screen via the view manager, announcing the start to subscribers
 * first and a success afterwards.
 */
#include "ShowCalibrationScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowCalibrationScreenCommand::ShowCalibrationScreenCommand() = default;

ShowCalibrationScreenCommand::~ShowCalibrationScreenCommand() = default;

void ShowCalibrationScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Returning here skips both notifications, so subscribers see nothing when no view manager
    // exists.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowCalibrationScreen);
    viewManager->PresentScreen(Calibration);
    NotifySubscribersofExecutionComplete(ShowCalibrationScreen, ExecuteResultSuccess);
}

/*
 * Presents the GNSS calibration screen through the view manager, with subscribers told of the
 * start and then of success.
 */
#include "ShowGnssCalibrationScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowGnssCalibrationScreenCommand::ShowGnssCalibrationScreenCommand() = default;

ShowGnssCalibrationScreenCommand::~ShowGnssCalibrationScreenCommand() = default;

void ShowGnssCalibrationScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowGnssCalibrationScreen);
    // The completion result is fixed at success; nothing PresentScreen does changes it.
    viewManager->PresentScreen(GnssCalibration);
    NotifySubscribersofExecutionComplete(ShowGnssCalibrationScreen, ExecuteResultSuccess);
}

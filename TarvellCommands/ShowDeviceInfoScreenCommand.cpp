/*
 * Requests the device information screen from the view manager, telling subscribers when the
 * request starts and that it succeeded.
 */
#include "ShowDeviceInfoScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowDeviceInfoScreenCommand::ShowDeviceInfoScreenCommand() = default;

ShowDeviceInfoScreenCommand::~ShowDeviceInfoScreenCommand() = default;

void ShowDeviceInfoScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowDeviceInfoScreen);
    viewManager->PresentScreen(DeviceInfo);
    // Success is reported without checking the outcome of PresentScreen.
    NotifySubscribersofExecutionComplete(ShowDeviceInfoScreen, ExecuteResultSuccess);
}

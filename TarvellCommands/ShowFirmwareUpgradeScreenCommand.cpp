/*
 * Navigates to the firmware upgrade screen through the view manager, announcing start and success
 * to subscribers around the request.
 */
#include "ShowFirmwareUpgradeScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowFirmwareUpgradeScreenCommand::ShowFirmwareUpgradeScreenCommand() = default;

ShowFirmwareUpgradeScreenCommand::~ShowFirmwareUpgradeScreenCommand() = default;

void ShowFirmwareUpgradeScreenCommand::Execute()
{
    // Does nothing and notifies no one unless IsConstructedAndEnabled passes and a view manager
    // exists.
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowFirmwareUpgradeScreen);
    viewManager->PresentScreen(FirmwareUpgrade);
    NotifySubscribersofExecutionComplete(ShowFirmwareUpgradeScreen, ExecuteResultSuccess);
}

/*
 * Presents the Bluetooth settings screen through the view manager once IsConstructedAndEnabled
 * passes, notifying subscribers around the request.
 */
#include "ShowBluetoothSettingsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowBluetoothSettingsScreenCommand::ShowBluetoothSettingsScreenCommand() = default;

ShowBluetoothSettingsScreenCommand::~ShowBluetoothSettingsScreenCommand() = default;

void ShowBluetoothSettingsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowBluetoothSettingsScreen);
    viewManager->PresentScreen(Bluetooth);
    // Completion reports success with no check of what PresentScreen did.
    NotifySubscribersofExecutionComplete(ShowBluetoothSettingsScreen, ExecuteResultSuccess);
}

/*
 * Presents the Bluetooth display name screen through the view manager, with subscribers told of
 * the start and of a successful completion.
 */
#include "ShowBluetoothDisplayNameScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowBluetoothDisplayNameScreenCommand::ShowBluetoothDisplayNameScreenCommand() = default;

ShowBluetoothDisplayNameScreenCommand::~ShowBluetoothDisplayNameScreenCommand() = default;

void ShowBluetoothDisplayNameScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // No view manager means no screen change and no notifications at all.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowBluetoothDisplayNameScreen);
    viewManager->PresentScreen(BluetoothDisplayName);
    NotifySubscribersofExecutionComplete(ShowBluetoothDisplayNameScreen, ExecuteResultSuccess);
}

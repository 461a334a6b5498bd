/*
 * Presents the settings menu through the view manager, notifying subscribers of the start and of a
 * successful completion.
 */
#include "ShowSettingsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowSettingsScreenCommand::ShowSettingsScreenCommand() = default;

ShowSettingsScreenCommand::~ShowSettingsScreenCommand() = default;

void ShowSettingsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Returns before notifying when no view manager is available.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowSettingsScreen);
    viewManager->PresentScreen(Settings);
    NotifySubscribersofExecutionComplete(ShowSettingsScreen, ExecuteResultSuccess);
}

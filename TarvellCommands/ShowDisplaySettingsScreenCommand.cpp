/*
 * Presents the power and display settings screen through the view manager, bracketed by start and
 * success notifications to subscribers.
 */
#include "ShowDisplaySettingsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowDisplaySettingsScreenCommand::ShowDisplaySettingsScreenCommand() = default;

ShowDisplaySettingsScreenCommand::~ShowDisplaySettingsScreenCommand() = default;

void ShowDisplaySettingsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Without a view manager, Execute returns before any notification is sent.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowDisplaySettingsScreen);
    viewManager->PresentScreen(DisplaySettings);
    NotifySubscribersofExecutionComplete(ShowDisplaySettingsScreen, ExecuteResultSuccess);
}

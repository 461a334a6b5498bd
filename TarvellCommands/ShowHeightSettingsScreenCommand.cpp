/*
 * Presents the height input settings screen via the view manager, bracketed by start and success
 * notifications for ShowHeightSettingsScreen.
 */
#include "ShowHeightSettingsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowHeightSettingsScreenCommand::ShowHeightSettingsScreenCommand() = default;

ShowHeightSettingsScreenCommand::~ShowHeightSettingsScreenCommand() = default;

void ShowHeightSettingsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // A missing view manager aborts silently, with no screen change and no notifications.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowHeightSettingsScreen);
    viewManager->PresentScreen(HeightSettings);
    NotifySubscribersofExecutionComplete(ShowHeightSettingsScreen, ExecuteResultSuccess);
}

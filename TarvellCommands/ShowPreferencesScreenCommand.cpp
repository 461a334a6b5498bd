/*
 * Presents the options screen through the view manager, bracketed by start and success
 * notifications to subscribers.
 */
#include "ShowPreferencesScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowPreferencesScreenCommand::ShowPreferencesScreenCommand() = default;

ShowPreferencesScreenCommand::~ShowPreferencesScreenCommand() = default;

void ShowPreferencesScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // A missing view manager ends Execute before any notification goes out, so no start is left
    // without its completion.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowPreferencesScreen);
    viewManager->PresentScreen(Preferences);
    NotifySubscribersofExecutionComplete(ShowPreferencesScreen, ExecuteResultSuccess);
}

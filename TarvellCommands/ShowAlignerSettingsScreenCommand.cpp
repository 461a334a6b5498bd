/*
 * Asks the view manager for the alignment settings screen, bracketing the request with start and
 * success notifications to subscribers.
 */
#include "ShowAlignerSettingsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowAlignerSettingsScreenCommand::ShowAlignerSettingsScreenCommand() = default;

ShowAlignerSettingsScreenCommand::~ShowAlignerSettingsScreenCommand() = default;

void ShowAlignerSettingsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    // A missing view manager ends Execute quietly, before subscribers hear any start.
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowAlignerSettingsScreen);
    viewManager->PresentScreen(AlignerSettings);
    NotifySubscribersofExecutionComplete(ShowAlignerSettingsScreen, ExecuteResultSuccess);
}

/*
 * Presents the TechIdEntry screen through the view manager, announcing the start and a successful
 * completion to subscribers.
 */
#include "ShowTechIdEntryScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowTechIdEntryScreenCommand::ShowTechIdEntryScreenCommand() = default;

ShowTechIdEntryScreenCommand::~ShowTechIdEntryScreenCommand() = default;

void ShowTechIdEntryScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Returns before any notification when no view manager exists.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowTechIdEntryScreen);
    viewManager->PresentScreen(TechIdEntry);
    NotifySubscribersofExecutionComplete(ShowTechIdEntryScreen, ExecuteResultSuccess);
}

/*
 * Presents the path information entry screen through the view manager, with start and success
 * notifications sent to subscribers.
 */
#include "ShowPathInformationEntryScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowPathInformationEntryScreenCommand::ShowPathInformationEntryScreenCommand() = default;

ShowPathInformationEntryScreenCommand::~ShowPathInformationEntryScreenCommand() = default;

void ShowPathInformationEntryScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Execute returns silently here when no view manager exists, before any notification.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowPathInformationEntryScreen);
    viewManager->PresentScreen(PathInformationEntry);
    NotifySubscribersofExecutionComplete(ShowPathInformationEntryScreen, ExecuteResultSuccess);
}

/*
 * Resets the view manager's screen history, announcing start and success. If the command is not
 * constructed and enabled, or there is no view manager, it returns with no announcement.
 */
#include "ResetScreensCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ResetScreensCommand::ResetScreensCommand() = default;

ResetScreensCommand::~ResetScreensCommand() = default;

void ResetScreensCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ResetScreens);
    viewManager->ResetScreens();
    NotifySubscribersofExecutionComplete(ResetScreens, ExecuteResultSuccess);
}

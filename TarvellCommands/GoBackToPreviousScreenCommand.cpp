/*
 * Asks the view manager to step back one screen, announcing start and success around the call. A
 * missing view manager, or a command that is not constructed and enabled, returns silently without
 * any announcement.
 */
#include "GoBackToPreviousScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

GoBackToPreviousScreenCommand::GoBackToPreviousScreenCommand() = default;

GoBackToPreviousScreenCommand::~GoBackToPreviousScreenCommand() = default;

void GoBackToPreviousScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(GoBackToPreviousScreen);
    viewManager->GoBackToPreviousScreen();
    NotifySubscribersofExecutionComplete(GoBackToPreviousScreen, ExecuteResultSuccess);
}

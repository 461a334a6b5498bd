/*
 * Requests the factory reset screen from the view manager, notifying subscribers of the start and
 * of a successful completion.
 */
#include "ShowFactoryResetScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowFactoryResetScreenCommand::ShowFactoryResetScreenCommand() = default;

ShowFactoryResetScreenCommand::~ShowFactoryResetScreenCommand() = default;

void ShowFactoryResetScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    // The start is announced only after both guards pass, so every start is paired with a success.
    NotifySubscribersOfExecutionStart(ShowFactoryResetScreen);
    viewManager->PresentScreen(FactoryReset);
    NotifySubscribersofExecutionComplete(ShowFactoryResetScreen, ExecuteResultSuccess);
}

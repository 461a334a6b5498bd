/*
 * Presents the job edit screen through the view manager, notifying subscribers of start and
 * success around the request.
 */
#include "ShowJobEditScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowJobEditScreenCommand::ShowJobEditScreenCommand() = default;

ShowJobEditScreenCommand::~ShowJobEditScreenCommand() = default;

void ShowJobEditScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // With no view manager there are no notifications: Execute returns before announcing a start.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowJobEditScreen);
    viewManager->PresentScreen(JobEdit);
    NotifySubscribersofExecutionComplete(ShowJobEditScreen, ExecuteResultSuccess);
}

/*
 * Presents the job manager screen through the view manager, with start and success notifications
 * sent to subscribers.
 */
#include "ShowJobManagerScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowJobManagerScreenCommand::ShowJobManagerScreenCommand() = default;

ShowJobManagerScreenCommand::~ShowJobManagerScreenCommand() = default;

void ShowJobManagerScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // Returns before the start notification when there is no view manager.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowJobManagerScreen);
    viewManager->PresentScreen(JobManager);
    NotifySubscribersofExecutionComplete(ShowJobManagerScreen, ExecuteResultSuccess);
}

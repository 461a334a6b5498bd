/*
 * Presents the report list screen through the view manager, between start and success
 * announcements. Without construction, the enabled flag or a view manager, it returns before
 * announcing anything.
 */
#include "ShowViewReportsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowViewReportsScreenCommand::ShowViewReportsScreenCommand() = default;

ShowViewReportsScreenCommand::~ShowViewReportsScreenCommand() = default;

void ShowViewReportsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowViewReportsScreen);
    viewManager->PresentScreen(ReportView);
    NotifySubscribersofExecutionComplete(ShowViewReportsScreen, ExecuteResultSuccess);
}

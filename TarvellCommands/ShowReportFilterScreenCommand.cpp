/*
 * Presents the report search screen through the view manager, announcing the start and a
 * successful completion to subscribers.
 */
#include "ShowReportFilterScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowReportFilterScreenCommand::ShowReportFilterScreenCommand() = default;

ShowReportFilterScreenCommand::~ShowReportFilterScreenCommand() = default;

void ShowReportFilterScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowReportFilterScreen);
    viewManager->PresentScreen(ReportFilter);
    // Success is reported whatever PresentScreen did; its effect is not checked.
    NotifySubscribersofExecutionComplete(ShowReportFilterScreen, ExecuteResultSuccess);
}

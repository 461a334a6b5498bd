/*
 * Presents the time zone screen through the view manager, with a start and a success announced
 * around it. Without construction, the enabled flag or a view manager, it returns before
 * announcing anything.
 */
#include "ShowTimeZoneScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowTimeZoneScreenCommand::ShowTimeZoneScreenCommand() = default;

ShowTimeZoneScreenCommand::~ShowTimeZoneScreenCommand() = default;

void ShowTimeZoneScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowTimeZoneScreen);
    viewManager->PresentScreen(TimeZone);
    NotifySubscribersofExecutionComplete(ShowTimeZoneScreen, ExecuteResultSuccess);
}

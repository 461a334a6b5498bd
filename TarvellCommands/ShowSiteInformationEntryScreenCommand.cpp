/*
 * Presents the site information entry screen through the view manager, with start and success
 * notifications sent to subscribers.
 */
#include "ShowSiteInformationEntryScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowSiteInformationEntryScreenCommand::ShowSiteInformationEntryScreenCommand() = default;

ShowSiteInformationEntryScreenCommand::~ShowSiteInformationEntryScreenCommand() = default;

void ShowSiteInformationEntryScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // A missing view manager ends Execute quietly, with no screen change and no notification.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowSiteInformationEntryScreen);
    viewManager->PresentScreen(SiteInformationEntry);
    NotifySubscribersofExecutionComplete(ShowSiteInformationEntryScreen, ExecuteResultSuccess);
}

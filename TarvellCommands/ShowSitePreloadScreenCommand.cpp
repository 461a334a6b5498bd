/*
 * Enables the site preload screen while preloaded sites exist, and presents it via the view
 * manager with notifications.
 */
#include "ShowSitePreloadScreenCommand.h"

#include "IApplicationModel.h"
#include "ISitePreloaderModel.h"
#include "IViewManager.h"

ShowSitePreloadScreenCommand::ShowSitePreloadScreenCommand() = default;

ShowSitePreloadScreenCommand::~ShowSitePreloadScreenCommand() = default;

bool ShowSitePreloadScreenCommand::IsEnabled()
{
    // No application model means no lookup, so the result is false.
    if (!ApplicationModel())
        return false;
    ISitePreloaderModel* preloader = ApplicationModel()->GetSitePreloaderModel();
    const auto* preloaded = preloader ? preloader->PreloadedSites() : nullptr;
    // A null preloader, a null list or an empty list each give false; a single preloaded site is
    // enough.
    return preloaded && !preloaded->isEmpty();
}

void ShowSitePreloadScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowSitePreloadScreen);
    viewManager->PresentScreen(SitePreload);
    NotifySubscribersofExecutionComplete(ShowSitePreloadScreen, ExecuteResultSuccess);
}

/*
 * Enables the path preload screen while preloaded paths exist, and presents it via the view
 * manager with notifications.
 */
#include "ShowPathPreloadScreenCommand.h"

#include "IApplicationModel.h"
#include "IPathPreloaderModel.h"
#include "IViewManager.h"

ShowPathPreloadScreenCommand::ShowPathPreloadScreenCommand() = default;

ShowPathPreloadScreenCommand::~ShowPathPreloadScreenCommand() = default;

bool ShowPathPreloadScreenCommand::IsEnabled()
{
    // No application model means no lookup, so the result is false.
    if (!ApplicationModel())
        return false;
    IPathPreloaderModel* preloader = ApplicationModel()->GetPathPreloaderModel();
    const auto* preloaded = preloader ? preloader->PreloadedPaths() : nullptr;
    // A null preloader, a null list or an empty list each give false; one preloaded path is
    // enough.
    return preloaded && !preloaded->isEmpty();
}

void ShowPathPreloadScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowPathPreloadScreen);
    viewManager->PresentScreen(PathPreload);
    NotifySubscribersofExecutionComplete(ShowPathPreloadScreen, ExecuteResultSuccess);
}

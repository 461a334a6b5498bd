/*
 * Presents the satellite settings screen through the view manager, with subscribers told of the
 * start and of success.
 */
#include "ShowSatelliteSettingsScreenCommand.h"

#include "IApplicationModel.h"
#include "IViewManager.h"

ShowSatelliteSettingsScreenCommand::ShowSatelliteSettingsScreenCommand() = default;

ShowSatelliteSettingsScreenCommand::~ShowSatelliteSettingsScreenCommand() = default;

void ShowSatelliteSettingsScreenCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    IViewManager* viewManager = ApplicationModel()->GetViewManager();
    // With no view manager, Execute returns before announcing anything and leaves the current
    // screen as it was.
    if (!viewManager)
        return;
    NotifySubscribersOfExecutionStart(ShowSatelliteSettingsScreen);
    viewManager->PresentScreen(SatelliteSettings);
    NotifySubscribersofExecutionComplete(ShowSatelliteSettingsScreen, ExecuteResultSuccess);
}

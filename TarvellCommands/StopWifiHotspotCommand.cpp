/*
 * Asks the hotspot model to stop when constructed and enabled. Unlike starting, it does not check
 * storage, and it announces nothing.
 */
#include "StopWifiHotspotCommand.h"

#include "IApplicationModel.h"
#include "IWifiHotspotModel.h"

StopWifiHotspotCommand::StopWifiHotspotCommand() = default;

StopWifiHotspotCommand::~StopWifiHotspotCommand() = default;

void StopWifiHotspotCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    if (IWifiHotspotModel* hotspot = ApplicationModel()->GetWifiHotspotModel())
        hotspot->StopHotspot();
}

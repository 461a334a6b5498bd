#include "StartWifiHotspotCommand.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IWifiHotspotModel.h"

StartWifiHotspotCommand::StartWifiHotspotCommand() = default;

StartWifiHotspotCommand::~StartWifiHotspotCommand() = default;

bool StartWifiHotspotCommand::IsEnabled()
{
    if (!IsConstructedAndEnabled())
        return false;
    // The hotspot holds the storage lock while it is on: not while a USB host has the
    // partition.
    IPathManager* pathManager = ApplicationModel()->GetPathManager();
    return pathManager && pathManager->IsStorageAvailable();
}

void StartWifiHotspotCommand::Execute()
{
    if (!IsEnabled())
        return;
    if (IWifiHotspotModel* hotspot = ApplicationModel()->GetWifiHotspotModel())
        hotspot->StartHotspot();
}

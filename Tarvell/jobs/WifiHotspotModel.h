#pragma once

#include "IWifiHotspotModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the Wi-Fi hotspot. So far it takes its place in the start-up and the
// shutdown of the application and holds nothing else.
class WifiHotspotModel : public IWifiHotspotModel, public IApplicationSubModel
{
public:
    WifiHotspotModel() = default;
    WifiHotspotModel(const WifiHotspotModel&) = delete;
    WifiHotspotModel& operator=(const WifiHotspotModel&) = delete;

    void Shutdown() override;
    // The access point is not driven yet: both requests are accepted and ignored.
    void StartHotspot() override;
    void StopHotspot() override;
};

#pragma once

// The instrument's Wi-Fi hotspot, over which a client reaches the REST API.
class IWifiHotspotModel
{
public:
    virtual ~IWifiHotspotModel() = default;

    // Brings the hotspot up; synchronous.
    virtual void StartHotspot() = 0;
    virtual void StopHotspot() = 0;
};

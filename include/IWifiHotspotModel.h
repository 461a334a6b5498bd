#pragma once

// The instrument's Wi-Fi hotspot, over which a client reaches the REST API.
class IWifiHotspotModel
{
public:
    virtual ~IWifiHotspotModel() = default;
};

#pragma once

#include "IWifiHotspotModel.h"

// A Wi-Fi hotspot for tests of the hotspot commands: it counts the requests.
class RecordingHotspotModel : public IWifiHotspotModel
{
public:
    void StartHotspot() override { ++starts; }
    void StopHotspot() override { ++stops; }

    int starts = 0;
    int stops = 0;
};

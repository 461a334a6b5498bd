#pragma once

#include "IWifiHotspotModel.h"

// A Wi-Fi hotspot for tests of the hotspot commands: it counts the requests and reports
// itself on once started.
class RecordingHotspotModel : public IWifiHotspotModel
{
public:
    bool HotspotRunning() override { return running; }
    void StartHotspot() override
    {
        ++starts;
        running = true;
    }
    void StopHotspot() override
    {
        ++stops;
        running = false;
    }
    QString HotspotSsid() override { return ssid; }
    QString HotspotPassphrase() override { return passphrase; }
    quint32 HotspotIpAddress() override { return address; }

    int starts = 0;
    int stops = 0;
    bool running = false;
    QString ssid;
    QString passphrase;
    quint32 address = 0;
};

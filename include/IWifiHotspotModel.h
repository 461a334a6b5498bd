#pragma once

#include <QString>
#include <QtGlobal>

// The instrument's Wi-Fi hotspot, over which a client reaches the REST API.
class IWifiHotspotModel
{
public:
    virtual ~IWifiHotspotModel() = default;

    // True once the access point is up and the REST server started, until the next stop.
    virtual bool HotspotRunning() = 0;
    // Brings the hotspot up; the REST server follows once the access point's interface is
    // up, which HotspotRunning tells. Refused while the data partition is exported.
    virtual void StartHotspot() = 0;
    virtual void StopHotspot() = 0;
    // The access point's network name and passphrase as the system has them; empty when
    // they cannot be read in time.
    virtual QString HotspotSsid() = 0;
    virtual QString HotspotPassphrase() = 0;
    // The address a client reaches the instrument at, first octet most significant; 0 when none.
    virtual quint32 HotspotIpAddress() = 0;
};

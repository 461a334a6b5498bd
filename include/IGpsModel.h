#pragma once

#include "IMutableGeolocation.h"
#include "ObservableModel.h"

#include <QString>

class IGpsSystemModel;

// The position model of the instrument: the GNSS receivers' fix, published as the live
// geolocation, with the status of the four satellite constellations. The model itself
// never notifies; its geolocation and its satellite-system models do.
class IGpsModel : public ObservableModel
{
public:
    // Always 4: Galileo, GLONASS, BeiDou and GPS.
    virtual unsigned GetSatelliteSystemCount() = 0;
    // The constellation's status model (a SatelliteSystemId); null above 3.
    virtual IGpsSystemModel* GetSatelliteSystem(unsigned systemId) = 0;
    // The same by index 0 to 3; null for any other index.
    virtual IGpsSystemModel* GetSatelliteSystemAt(int index) = 0;
    // The one live position for the whole run.
    virtual IMutableGeolocation* GetGeolocation() = 0;
    // The serial receiver's configuration file in use (an instrument path), and whether
    // one was found (written unless found is null).
    virtual const QString* GetReceiverConfigurationFile(bool* found) = 0;
    // Sends the serial receiver its configuration file again; false without a
    // connection to it or when the upload fails.
    virtual bool ReuploadReceiverConfiguration() = 0;
    // Switches off the receiver's supply.
    virtual void PowerOffReceiver() = 0;
    // From now on the model no longer publishes position, heading, height, time or
    // satellite counts (the demonstration mode feeds its own).
    virtual void SuspendUpdates() = 0;
    // From now on the satellite status is written to the satellite log.
    virtual void EnableSatelliteLogging() = 0;
    virtual bool IsSatelliteLoggingEnabled() = 0;

    virtual ~IGpsModel() = default;
};

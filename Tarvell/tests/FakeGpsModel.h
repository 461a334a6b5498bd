#pragma once

#include "IGpsModel.h"

#include <QString>

// A GNSS model for tests of the models that read its geolocation: it hands out the
// geolocation the test gives it (of any mutable-geolocation class) and counts what is
// asked of it; it has no receivers and no satellite systems.
template <class Geolocation>
class FakeGpsModelOf : public IGpsModel
{
public:
    unsigned GetSatelliteSystemCount() override { return 4; }
    IGpsSystemModel* GetSatelliteSystem(unsigned) override { return nullptr; }
    IGpsSystemModel* GetSatelliteSystemAt(int) override { return nullptr; }
    IMutableGeolocation* GetGeolocation() override { return &geolocation; }
    const QString* GetReceiverConfigurationFile(bool* found) override
    {
        if (found)
            *found = configurationFound;
        return &configurationFile;
    }
    bool ReuploadReceiverConfiguration() override
    {
        ++reuploads;
        return reuploadResult;
    }
    void PowerOffReceiver() override { ++receiverPowerOffs; }
    void SuspendUpdates() override { suspended = true; }
    void EnableSatelliteLogging() override { satelliteLogging = true; }
    bool IsSatelliteLoggingEnabled() override { return satelliteLogging; }

    Geolocation geolocation;
    QString configurationFile;
    bool configurationFound = false;
    bool reuploadResult = true;
    int reuploads = 0;
    int receiverPowerOffs = 0;
    bool suspended = false;
    bool satelliteLogging = false;
};

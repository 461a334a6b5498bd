#pragma once

#include "FakeGpsModel.h"
#include "GpsSystemModel.h"
#include "MutableGeolocation.h"

// The test kit's GNSS model: the recording fake with the four real satellite-system
// models (Galileo, GLONASS, BeiDou, GPS, by their identifiers), which tests feed with
// UpdateSatellites and SetHeadingFix as the GNSS model does.
class SatelliteGpsModel : public FakeGpsModelOf<MutableGeolocation>
{
public:
    IGpsSystemModel* GetSatelliteSystem(unsigned systemId) override
    {
        return systemId < 4 ? systems[systemId] : nullptr;
    }
    IGpsSystemModel* GetSatelliteSystemAt(int index) override
    {
        return index >= 0 && index < 4 ? systems[index] : nullptr;
    }

    GpsSystemModel galileo{SatelliteSystemIdGalileo};
    GpsSystemModel glonass{SatelliteSystemIdGlonass};
    GpsSystemModel beidou{SatelliteSystemIdBeiDou};
    GpsSystemModel gpsSystem{SatelliteSystemIdGps};
    GpsSystemModel* const systems[4] = {&galileo, &glonass, &beidou, &gpsSystem};
};

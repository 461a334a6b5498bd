#pragma once

#include "HeightSource.h"
#include "HeightType.h"
#include "IEnumeratedSettingValue.h"
#include "KLT_Coordinate.h"

// The geodetic datum in which positions are shown and entered, and the conversions
// between it and WGS84, the datum of the GNSS receivers.
//
// The height of a position on this datum is above mean sea level on the given geoid
// when it is the GNSS height (height source 1), and above the ellipsoid otherwise; on
// the WGS84 side it is always above the ellipsoid. A position that cannot be converted
// gives the zero record, which valid (when not null) marks as no result.
class IDatumFormatSetting : public IEnumeratedSettingValue
{
public:
    // A position on this datum, in WGS84.
    virtual KLT_CoordinateSystem_t ConvertToWGS84(KLT_CoordinateSystem_t* position,
                                                  HeightSource heightSource,
                                                  MSP::CCS::HeightType::Enum geoid,
                                                  bool* valid = nullptr) const = 0;
    // A WGS84 position, on this datum.
    virtual KLT_CoordinateSystem_t ConvertToCurrentDatum(KLT_CoordinateSystem_t* position,
                                                         HeightSource heightSource,
                                                         MSP::CCS::HeightType::Enum geoid,
                                                         bool* valid = nullptr) const = 0;
};

#pragma once

#include "IEnumeratedSettingValue.h"

#include <QString>

// How positions are shown: latitude and longitude in one of three notations, or
// geocentric or Lambert coordinates.
class ICoordinateFormatSetting : public IEnumeratedSettingValue
{
public:
    // The latitude (degrees north) in this notation; empty when it cannot be printed
    // in it.
    virtual QString FormatLatitude(double latitude) const = 0;
    // The longitude (degrees east) in this notation; empty when it cannot be printed
    // in it.
    virtual QString FormatLongitude(double longitude) const = 0;
    // The short form shown beside coordinates, such as "(D.dddd)".
    virtual const QString& Abreviation() const = 0;
};

#pragma once

#include <QDateTime>
#include <QtGlobal>

// The datum a position is expressed in. Positions from the GNSS receiver and from the
// alignment database carry 0; positions read from the preload files carry 1.
enum class GpsDatum : qint32
{
    Default = 0,
    Preloaded = 1
};

// A geographic position with the date and time of its fix: latitude in degrees north,
// longitude in degrees east, elevation in metres.
class IGeolocation
{
public:
    virtual ~IGeolocation() = default;
    virtual bool IsValid() const = 0;
    virtual double LatitudeInDegreesNorth() const = 0;
    virtual double LongitudeInDegreesEast() const = 0;
    virtual double ElevationInMeters() const = 0;
    virtual const QDateTime& DateAndTime() const = 0;
    virtual bool DateAndTimeIsValid() const = 0;
    virtual GpsDatum Datum() const = 0;
};

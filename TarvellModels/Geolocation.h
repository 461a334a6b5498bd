#pragma once

#include "IGeolocation.h"

// A position that never changes: a path's far end, a position read from the database or
// a preload file, the copy kept with a stored measurement. Only a receiver supplies a
// trusted date and time, so a Geolocation's date-time is never marked valid.
class Geolocation : public IGeolocation
{
public:
    Geolocation(double latitude, double longitude, double elevation, GpsDatum datum, const QDateTime& dateTime,
                bool valid);
    // Copies another position through its getters, its own validity included (a live
    // position gives the validity it has now). A null source throws ExceptionCodeBadArgument.
    explicit Geolocation(const IGeolocation* source);
    // A copy of a Geolocation, or of a live position seen as one, follows the same rule.
    Geolocation(const Geolocation& other);
    Geolocation& operator=(const Geolocation& other);

    bool IsValid() const override;
    double LatitudeInDegreesNorth() const override;
    double LongitudeInDegreesEast() const override;
    double ElevationInMeters() const override;
    const QDateTime& DateAndTime() const override;
    bool DateAndTimeIsValid() const override;
    GpsDatum Datum() const override;

protected:
    double m_latitude;
    double m_longitude;
    double m_elevation;
    GpsDatum m_datum;
    QDateTime m_dateTime;
    bool m_dateTimeValid;
    bool m_valid;
};

/*
 * Implements a fixed position whose getters return the values captured when it was built. Every
 * constructor other than the plain one, and the assignment, reads the source position through its
 * virtual getters. None of them ever sets the date-time flag to valid.
 */
#include "Geolocation.h"

#include "ExceptionCodes.h"

namespace
{
// Used inside the first member initializer, so a null source throws before any later initializer
// calls a getter on it.
const IGeolocation* Required(const IGeolocation* source)
{
    if (!source)
        throw ExceptionCodeBadArgument;
    return source;
}
}

Geolocation::Geolocation(double latitude, double longitude, double elevation, GpsDatum datum,
                         const QDateTime& dateTime, bool valid)
    : m_latitude(latitude)
    , m_longitude(longitude)
    , m_elevation(elevation)
    , m_datum(datum)
    , m_dateTime(dateTime)
    , m_dateTimeValid(false)
    , m_valid(valid)
{
}

Geolocation::Geolocation(const IGeolocation* source)
    : m_latitude(Required(source)->LatitudeInDegreesNorth())
    , m_longitude(source->LongitudeInDegreesEast())
    , m_elevation(source->ElevationInMeters())
    , m_datum(source->Datum())
    , m_dateTime(source->DateAndTime())
    , m_dateTimeValid(false)
    , m_valid(source->IsValid())
{
}

// Delegates through the interface pointer, so the values come from the getters of the object's
// actual type, which can be a derived live position.
Geolocation::Geolocation(const Geolocation& other)
    : Geolocation(static_cast<const IGeolocation*>(&other))
{
}

Geolocation& Geolocation::operator=(const Geolocation& other)
{
    if (this != &other) {
        // Builds a temporary through the same getter-reading constructor, so assignment copies
        // exactly what a copy construction would.
        const Geolocation copy(static_cast<const IGeolocation*>(&other));
        m_latitude = copy.m_latitude;
        m_longitude = copy.m_longitude;
        m_elevation = copy.m_elevation;
        m_datum = copy.m_datum;
        m_dateTime = copy.m_dateTime;
        m_dateTimeValid = false;
        m_valid = copy.m_valid;
    }
    return *this;
}

bool Geolocation::IsValid() const
{
    return m_valid;
}

double Geolocation::LatitudeInDegreesNorth() const
{
    return m_latitude;
}

double Geolocation::LongitudeInDegreesEast() const
{
    return m_longitude;
}

double Geolocation::ElevationInMeters() const
{
    return m_elevation;
}

const QDateTime& Geolocation::DateAndTime() const
{
    return m_dateTime;
}

bool Geolocation::DateAndTimeIsValid() const
{
    return m_dateTimeValid;
}

GpsDatum Geolocation::Datum() const
{
    return m_datum;
}

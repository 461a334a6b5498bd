/*
 * Keeps a changeable position with separate flags for the coordinates and the date-time. Every
 * update and every invalidation changes fields inherited from IMutableGeolocation, then notifies
 * the observers once.
 */
#include "MutableGeolocation.h"

MutableGeolocation::MutableGeolocation()
    : IMutableGeolocation(0.0, 0.0, 0.0, GpsDatum::Default, QDateTime::currentDateTime(), true)
    , m_positionValid(false)
{
}

bool MutableGeolocation::IsValid() const
{
    return m_positionValid;
}

void MutableGeolocation::Invalidate()
{
    m_positionValid = false;
    NotifyObserversOfChange();
}

void MutableGeolocation::InvalidateDateAndTime()
{
    m_dateTimeValid = false;
    NotifyObserversOfChange();
}

void MutableGeolocation::UpdateGeolocation(double latitude, double longitude, double elevation)
{
    m_latitude = latitude;
    m_longitude = longitude;
    m_elevation = elevation;
    // Coordinates count only once a fix arrives; the date-time flag is untouched.
    m_positionValid = true;
    NotifyObserversOfChange();
}

void MutableGeolocation::UpdateDateAndTime(const QDateTime& dateTime)
{
    m_dateTime = dateTime;
    m_dateTimeValid = true;
    NotifyObserversOfChange();
}

#pragma once

#include "Geolocation.h"
#include "ObservableModel.h"

// The live position: the GNSS model publishes its fix through one, and the report
// manager keeps one for the position captured at save time. Every change is announced to
// the observers.
class IMutableGeolocation : public Geolocation, public ObservableModel
{
public:
    using Geolocation::Geolocation;

    virtual void Invalidate() = 0;
    virtual void InvalidateDateAndTime() = 0;
    virtual void UpdateGeolocation(double latitude, double longitude, double elevation) = 0;
    virtual void UpdateDateAndTime(const QDateTime& dateTime) = 0;
};

#pragma once

#include "IMutableGeolocation.h"

// The live position. It starts invalid (position and date-time) at 0.0, 0.0, 0.0 with the
// construction time, and becomes valid through the updates; invalidation only clears the
// flags, so the last fix stays readable. The datum stays 0.
class MutableGeolocation : public IMutableGeolocation
{
public:
    MutableGeolocation();
    MutableGeolocation(const MutableGeolocation&) = delete;
    MutableGeolocation& operator=(const MutableGeolocation&) = delete;

    bool IsValid() const override;

    void Invalidate() override;
    void InvalidateDateAndTime() override;
    void UpdateGeolocation(double latitude, double longitude, double elevation) override;
    void UpdateDateAndTime(const QDateTime& dateTime) override;

private:
    bool m_positionValid;
};

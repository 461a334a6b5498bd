#pragma once

#include "IOrientation.h"
#include "ObservableModel.h"

// The live orientation of the instrument: each angle carries its own validity, and every
// change is announced to the observers.
class IMutableOrientation : public ObservableModel, public virtual IOrientation
{
public:
    virtual ~IMutableOrientation() = default;
    virtual bool AllAnglesValid() const = 0;
    virtual void UpdateOrientation(float azimuth, float tilt, float roll) = 0;
    virtual void UpdateOrientation(const IOrientation* source) = 0;
    virtual void UpdateAzimuth(float azimuth) = 0;
    virtual void UpdateTilt(float tilt) = 0;
    virtual void UpdateRoll(float roll) = 0;
    virtual bool AzimuthIsValid() const = 0;
    virtual bool TiltIsValid() const = 0;
    virtual bool RollIsValid() const = 0;
    virtual void Invalidate() = 0;
    virtual void InvalidateAzimuth() = 0;
    virtual void InvalidTilt() = 0;
    virtual void InvalidateRoll() = 0;
};

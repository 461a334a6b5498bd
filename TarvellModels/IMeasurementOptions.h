#pragma once

#include <QString>

// The options in force when a measurement was saved: azimuth offset, tilt inversion, note,
// roll precision and the alignment thresholds (degrees; the path length in metres).
class IMeasurementOptions
{
public:
    virtual float AzimuthOffsetDegrees() const = 0;
    virtual bool TiltInversionEnabled() const = 0;
    virtual QString Note() const = 0;
    // The number of decimals of the roll texts.
    virtual unsigned long RollPrecision() const = 0;
    virtual float AzimuthThreshold() const = 0;
    virtual float TiltThreshold() const = 0;
    virtual float RollThreshold() const = 0;
    virtual float PathLengthThreshold() const = 0;
    // Last, after the operations, so that an owner may delete options through this view.
    virtual ~IMeasurementOptions() = default;
};

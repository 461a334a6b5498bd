/*
 * Declares an unchanging option bundle kept with a measurement, read only through the
 * IMeasurementOptions interface. Its values are fixed by the constructor alone, since the class
 * has no setters.
 */
#pragma once

#include "IMeasurementOptions.h"

// The option bundle stored with a measurement.
class MeasurementOptions : public IMeasurementOptions
{
public:
    // The four float thresholds sit between the tilt flag and the note, so a swapped argument
    // still compiles: check the order at each call.
    MeasurementOptions(float azimuthOffsetDegrees, bool tiltInversionEnabled, float azimuthThreshold,
                       float tiltThreshold, float rollThreshold, float pathLengthThreshold, const QString& note,
                       unsigned long rollPrecision);
    ~MeasurementOptions() override = default;

    float AzimuthOffsetDegrees() const override;
    bool TiltInversionEnabled() const override;
    QString Note() const override;
    unsigned long RollPrecision() const override;
    float AzimuthThreshold() const override;
    float TiltThreshold() const override;
    float RollThreshold() const override;
    float PathLengthThreshold() const override;

private:
    float m_azimuthOffsetDegrees;
    bool m_tiltInversionEnabled;
    float m_azimuthThreshold;
    float m_tiltThreshold;
    float m_rollThreshold;
    float m_pathLengthThreshold;
    QString m_note;
    unsigned long m_rollPrecision;
};

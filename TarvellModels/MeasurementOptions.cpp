/*
 * Holds a measurement's options exactly as they were handed to the constructor and gives each back
 * through its IMeasurementOptions getter. Nothing is checked, clamped or converted, and there are
 * no setters, so a bundle keeps the values it was built with for its whole life, and readers may
 * hold it without expecting change.
 */
#include "MeasurementOptions.h"

// The thresholds come after the tilt flag and before the note; roll precision comes last, and the
// arguments are stored in that same order.
MeasurementOptions::MeasurementOptions(float azimuthOffsetDegrees, bool tiltInversionEnabled, float azimuthThreshold,
                                       float tiltThreshold, float rollThreshold, float pathLengthThreshold,
                                       const QString& note, unsigned long rollPrecision)
    : m_azimuthOffsetDegrees(azimuthOffsetDegrees)
    , m_tiltInversionEnabled(tiltInversionEnabled)
    , m_azimuthThreshold(azimuthThreshold)
    , m_tiltThreshold(tiltThreshold)
    , m_rollThreshold(rollThreshold)
    , m_pathLengthThreshold(pathLengthThreshold)
    , m_note(note)
    , m_rollPrecision(rollPrecision)
{
}

float MeasurementOptions::AzimuthOffsetDegrees() const
{
    return m_azimuthOffsetDegrees;
}

bool MeasurementOptions::TiltInversionEnabled() const
{
    return m_tiltInversionEnabled;
}

QString MeasurementOptions::Note() const
{
    return m_note;
}

unsigned long MeasurementOptions::RollPrecision() const
{
    return m_rollPrecision;
}

float MeasurementOptions::AzimuthThreshold() const
{
    return m_azimuthThreshold;
}

float MeasurementOptions::TiltThreshold() const
{
    return m_tiltThreshold;
}

float MeasurementOptions::RollThreshold() const
{
    return m_rollThreshold;
}

float MeasurementOptions::PathLengthThreshold() const
{
    return m_pathLengthThreshold;
}

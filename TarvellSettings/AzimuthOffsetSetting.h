#pragma once

#include "EnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"

#include <QVector>

// The fixed azimuth offsets in degrees that the technician can apply to the measured
// azimuth, for antennas mounted at an angle to the instrument.
class AzimuthOffsetSetting : public IEnumeratedSettingValue
{
public:
    AzimuthOffsetSetting(float offsetInDegrees, const QString& displayName,
                         const QString& asciiName, unsigned int key);
    AzimuthOffsetSetting(const AzimuthOffsetSetting&) = delete;
    AzimuthOffsetSetting& operator=(const AzimuthOffsetSetting&) = delete;

    // -180, -90, -45, none, 45 and +90 degrees. Built on first use and kept until the
    // process ends.
    static const QVector<AzimuthOffsetSetting*>& AllValues();
    // The value within (strictly) less than one degree of the argument, or null.
    static AzimuthOffsetSetting* GetSettingWithOffset(float degrees);
    // No offset ("None").
    static AzimuthOffsetSetting* DefaultSetting();

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    const QString& AsciiMetadataName() const override;

    float OffsetInDegrees() const;

private:
    const unsigned int m_key;
    const float m_offsetInDegrees;
    const QString m_displayName;
    const QString m_asciiName;
};

extern template class EnumeratedSetting<AzimuthOffsetSetting>;

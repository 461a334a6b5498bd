#pragma once

#include "EnumeratedSetting.h"
#include "HeightSource.h"
#include "IEnumeratedSettingValue.h"

#include <QVector>

class IHeight;

// Which of the antenna heights the alignment screens show and a measurement stores:
// rangefinder, GNSS above mean sea level, manual entry or above ground level. The key
// of each value is its height source number, as the alignment database stores it.
class HeightSourceSetting : public IEnumeratedSettingValue
{
public:
    HeightSourceSetting(HeightSource heightSource, const QString& displayName,
                        const QString& asciiName);
    HeightSourceSetting(const HeightSourceSetting&) = delete;
    HeightSourceSetting& operator=(const HeightSourceSetting&) = delete;

    // Keys 0, 1, 2 and 4: the legacy source is not offered. Built on first use and kept
    // until the process ends.
    static const QVector<HeightSourceSetting*>& AllValues();
    // GNSS height above mean sea level.
    static HeightSourceSetting* DefaultValue();

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    const QString& AsciiMetadataName() const override;

    // The height of this value's source, its validity written through valid (when not
    // null). Without a height, or for a source that has no getter, the result is 0.0 and
    // not valid.
    float HeightValueFromCurrentSetting(const IHeight* height, bool* valid) const;
    // The short name of this value's source ("GPS AMSL"); the height is not looked at.
    QString HeightNameFromCurrentSetting(const IHeight* height) const;

private:
    const QString m_displayName;
    const HeightSource m_heightSource;
    const QString m_asciiName;
};

extern template class EnumeratedSetting<HeightSourceSetting>;

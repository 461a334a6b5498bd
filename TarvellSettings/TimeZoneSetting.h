#pragma once

#include "IEnumeratedSettingValue.h"
#include "ITimeZoneSetting.h"

#include <QByteArray>
#include <QVector>

// The fixed list of time zones offered on the time-zone screen: 68 places from UTC-12:00
// to UTC+13:00. Every zone is a fixed offset from UTC; daylight saving is a separate
// preference, so no zone carries rules of its own.
class TimeZoneSetting : public ITimeZoneSetting, public IEnumeratedSettingValue
{
public:
    // zoneId: a fixed-offset identifier such as "UTC+05:45", or "UTC".
    TimeZoneSetting(const QString& displayName, const QString& asciiName,
                    const QByteArray& zoneId, unsigned int key);
    TimeZoneSetting(const TimeZoneSetting&) = delete;
    TimeZoneSetting& operator=(const TimeZoneSetting&) = delete;

    // In ascending order of offset; the key is the position. Built on first use and kept
    // until the process ends.
    static const QVector<TimeZoneSetting*>& AllValues();
    // "(GMT-12:00) International Date Line West".
    static TimeZoneSetting* DefaultValue();

    QTimeZone GetCurrentTimeZone() const override;
    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    const QString& AsciiMetadataName() const override;

private:
    const QString m_displayName;
    const QString m_asciiName;
    const QByteArray m_zoneId;
    const unsigned int m_key;
};

#pragma once

#include "IDateFormatSetting.h"
#include "IEnumeratedSettingValue.h"

#include <QVector>

// Day first or month first. The names use slashes ("DD/MM/YY") while the dates produced
// use dashes ("09-03-17").
class DateFormatSetting : public IDateFormatSetting, public IEnumeratedSettingValue
{
public:
    // dateFormat: in QDate::toString() syntax.
    DateFormatSetting(const QString& displayName, const QString& dateFormat, unsigned int key);
    DateFormatSetting(const DateFormatSetting&) = delete;
    DateFormatSetting& operator=(const DateFormatSetting&) = delete;

    // Built on first use and kept until the process ends.
    static const QVector<DateFormatSetting*>& AllValues();
    // "MM/DD/YY".
    static DateFormatSetting* DefaultValue();

    const QString& DisplayName() const override;
    // An empty text when there is no date.
    QString GetFormattedDate(const QDate* date) const override;
    unsigned int KeyValue() const override;
    // The display name.
    const QString& AsciiMetadataName() const override;

private:
    const QString m_displayName;
    const unsigned int m_key;
    const QString m_dateFormat;
};

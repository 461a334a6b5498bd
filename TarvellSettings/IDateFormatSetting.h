#pragma once

#include <QDate>
#include <QString>

// The order of day and month in the dates the instrument shows.
class IDateFormatSetting
{
public:
    virtual const QString& DisplayName() const = 0;
    virtual QString GetFormattedDate(const QDate* date) const = 0;
};

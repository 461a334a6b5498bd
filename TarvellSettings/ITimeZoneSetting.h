#pragma once

#include <QTimeZone>

// A time zone the technician can choose for displayed times.
class ITimeZoneSetting
{
public:
    virtual QTimeZone GetCurrentTimeZone() const = 0;
};

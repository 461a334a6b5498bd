#pragma once

#include <QtGlobal>

// Where an antenna height comes from. The numbers are stored in the alignment database's
// height-type column and used as the keys of the height-source setting.
enum class HeightSource : qint32
{
    Rangefinder = 0,
    Gps = 1, // above mean sea level, from the GNSS receiver
    Manual = 2,
    Legacy = 3, // GNSS heights stored by older database versions
    Agl = 4, // above ground level
    Unknown = 5
};

#pragma once

#include <QString>

// One selectable value of an enumerated setting: a distance unit, an azimuth offset, a
// time zone and so on. Value objects are built once per value class and shared by every
// setting of that class; they are compared by pointer and never deleted.
class IEnumeratedSettingValue
{
public:
    // The text shown for the value in lists and buttons.
    virtual const QString& DisplayName() const = 0;
    // The number stored in the alignment database and the preferences row; unique within
    // the value class and fixed forever.
    virtual unsigned int KeyValue() const = 0;
    // The name written into metadata and report files and read back from job files.
    virtual const QString& AsciiMetadataName() const = 0;
};

/*
 * Builds the six fixed azimuth offsets once from a table, assigns keys in table order, and finds a
 * value by offset within one degree, which is also how the default is found.
 */
#include "AzimuthOffsetSetting.h"

#include <cmath>

// Pairs with the extern template declaration in the header, so the enumerated-setting template for
// this type is instantiated only in this file.
template class EnumeratedSetting<AzimuthOffsetSetting>;

AzimuthOffsetSetting::AzimuthOffsetSetting(float offsetInDegrees, const QString& displayName,
                                           const QString& asciiName, unsigned int key)
    : m_key(key)
    , m_offsetInDegrees(offsetInDegrees)
    , m_displayName(displayName)
    , m_asciiName(asciiName)
{
}

const QVector<AzimuthOffsetSetting*>& AzimuthOffsetSetting::AllValues()
{
    // Shared by every azimuth-offset setting for the life of the process; held through a
    // pointer that is never released so that the values stay reachable to the end.
    static const QVector<AzimuthOffsetSetting*>* const values = [] {
        struct Entry
        {
            float offset;
            const char* name; // UTF-8: the number, a space and the degree sign
        };
        static const Entry entries[] = {
            {-180.0f, "-180 \u00B0"}, {-90.0f, "-90 \u00B0"}, {-45.0f, "-45 \u00B0"},
            {0.0f, "None"},           {45.0f, "45 \u00B0"},   {90.0f, "+90 \u00B0"},
        };
        auto* list = new QVector<AzimuthOffsetSetting*>;
        // Keys follow table order, so -180 gets 0, "None" gets 3 and +90 gets 5.
        unsigned int key = 0;
        for (const Entry& entry : entries) {
            const QString name = QString::fromUtf8(entry.name);
            // The same string serves as both the display name and the metadata name.
            list->append(new AzimuthOffsetSetting(entry.offset, name, name, key++));
        }
        return list;
    }();
    return *values;
}

AzimuthOffsetSetting* AzimuthOffsetSetting::GetSettingWithOffset(float degrees)
{
    for (AzimuthOffsetSetting* value : AllValues()) {
        // Entries are at least 45 degrees apart, so at most one lies within one degree: 44.5 finds
        // 45, while 30 finds none and returns null.
        if (std::fabs(value->OffsetInDegrees() - degrees) < 1.0f)
            return value;
    }
    return nullptr;
}

AzimuthOffsetSetting* AzimuthOffsetSetting::DefaultSetting()
{
    // 0 is in the table, so this returns the "None" value and never null.
    return GetSettingWithOffset(0.0f);
}

const QString& AzimuthOffsetSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int AzimuthOffsetSetting::KeyValue() const
{
    return m_key;
}

const QString& AzimuthOffsetSetting::AsciiMetadataName() const
{
    return m_asciiName;
}

float AzimuthOffsetSetting::OffsetInDegrees() const
{
    return m_offsetInDegrees;
}

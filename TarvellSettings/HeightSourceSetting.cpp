/*
 * Offers the four selectable antenna height sources as setting values and reads the matching
 * height from an IHeight. Each value is keyed by its HeightSource number, not by its list
 * position, so the list order only decides the display order. Both readers switch on the same
 * stored source.
 */
#include "HeightSourceSetting.h"

#include "IHeight.h"

// Instantiated here to match the extern declaration in the header.
template class EnumeratedSetting<HeightSourceSetting>;

HeightSourceSetting::HeightSourceSetting(HeightSource heightSource, const QString& displayName,
                                         const QString& asciiName)
    : m_displayName(displayName)
    , m_heightSource(heightSource)
    , m_asciiName(asciiName)
{
}

const QVector<HeightSourceSetting*>& HeightSourceSetting::AllValues()
{
    // Shared by every height-source setting for the life of the process; held through a
    // pointer that is never released so that the values stay reachable to the end.
    static const QVector<HeightSourceSetting*>* const values = [] {
        auto* list = new QVector<HeightSourceSetting*>;
        // List order sets positions only. DefaultValue takes position 1, which is the GPS entry,
        // so moving entries changes the default.
        list->append(new HeightSourceSetting(HeightSource::Rangefinder,
                                             QStringLiteral("Rangefinder Height"),
                                             QStringLiteral("Rangefinder")));
        list->append(new HeightSourceSetting(HeightSource::Gps, QStringLiteral("GPS AMSL Height"),
                                             QStringLiteral("GPS AMSL")));
        list->append(new HeightSourceSetting(HeightSource::Manual, QStringLiteral("Manual Height"),
                                             QStringLiteral("Manual")));
        list->append(new HeightSourceSetting(HeightSource::Agl, QStringLiteral("AGL Height"),
                                             QStringLiteral("AGL Height")));
        return list;
    }();
    return *values;
}

HeightSourceSetting* HeightSourceSetting::DefaultValue()
{
    return AllValues().at(1);
}

const QString& HeightSourceSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int HeightSourceSetting::KeyValue() const
{
    return static_cast<unsigned int>(m_heightSource);
}

const QString& HeightSourceSetting::AsciiMetadataName() const
{
    return m_asciiName;
}

float HeightSourceSetting::HeightValueFromCurrentSetting(const IHeight* height, bool* valid) const
{
    if (height) {
        // valid is handed unchanged to the chosen getter. A null height, or a source outside the
        // four cases, reaches the fallback below.
        switch (m_heightSource) {
        case HeightSource::Rangefinder:
            return static_cast<float>(height->RangefinderHeight(valid));
        case HeightSource::Gps:
            return static_cast<float>(height->GPSHeight(valid));
        case HeightSource::Manual:
            return static_cast<float>(height->ManualHeight(valid));
        case HeightSource::Agl:
            return static_cast<float>(height->AGLHeight(valid));
        default:
            break;
        }
    }
    // The fallback is the only place where this method writes valid itself, and it skips a null
    // pointer.
    if (valid)
        *valid = false;
    return 0.0f;
}

QString HeightSourceSetting::HeightNameFromCurrentSetting(const IHeight*) const
{
    // These names match the ascii names given in AllValues for the same sources.
    switch (m_heightSource) {
    case HeightSource::Rangefinder:
        return QStringLiteral("Rangefinder");
    case HeightSource::Gps:
        return QStringLiteral("GPS AMSL");
    case HeightSource::Manual:
        return QStringLiteral("Manual");
    case HeightSource::Agl:
        return QStringLiteral("AGL Height");
    default:
        return QStringLiteral("Unknown");
    }
}

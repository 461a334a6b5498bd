/*
 * Keeps one height and one validity flag per source in two parallel five-slot arrays, indexed by
 * the HeightSource number. Each named setter and getter funnels into SetHeight or GetHeight. The
 * key-based and active-source methods dispatch through switches, so Unknown falls through to a
 * no-op or to an invalid 0.0. Only storing a height notifies observers; construction does not.
 */
#include "Height.h"

Height::Height(double height, HeightSource activeSource)
    : m_heights{0.0, 0.0, 0.0, 0.0, 0.0}
    , m_valid{false, false, false, false, false}
    , m_activeSource(activeSource)
{
    // Guards the array index: the constructor accepts any key, so Unknown (5) or a stray number
    // still becomes the active source but leaves every slot invalid.
    if (IsStoredSource(activeSource)) {
        m_heights[static_cast<int>(activeSource)] = height;
        m_valid[static_cast<int>(activeSource)] = true;
    }
}

// Keys come from the database and the settings as plain numbers, so negative ones are
// possible and count as no source, like those above 4.
bool Height::IsStoredSource(HeightSource source)
{
    const qint32 key = static_cast<qint32>(source);
    // Example: Legacy is 3 and passes; Unknown is 5 and fails, and so would -1.
    return key >= 0 && key < kSourceCount;
}

void Height::SetHeight(HeightSource source, double height)
{
    // Only the five named setters call this, so the index is always one of 0..4.
    m_heights[static_cast<int>(source)] = height;
    m_valid[static_cast<int>(source)] = true;
    // Both the value and its flag are written before observers are told, so a handler that reads
    // back sees the new height as valid.
    NotifyObserversOfChange();
}

double Height::GetHeight(HeightSource source, bool* valid) const
{
    if (!valid)
        return 0.0;
    *valid = m_valid[static_cast<int>(source)];
    return m_heights[static_cast<int>(source)];
}

void Height::SetRangefinderHeight(double height)
{
    SetHeight(HeightSource::Rangefinder, height);
}

void Height::SetGPSHeight(double height)
{
    SetHeight(HeightSource::Gps, height);
}

void Height::SetManualHeight(double height)
{
    SetHeight(HeightSource::Manual, height);
}

void Height::SetLegacyHeight(double height)
{
    SetHeight(HeightSource::Legacy, height);
}

void Height::SetAGLHeight(double height)
{
    SetHeight(HeightSource::Agl, height);
}

void Height::SetActiveSourceHeight(double height)
{
    // Goes through the named setters, so every write ends in SetHeight and notifies observers.
    switch (m_activeSource) {
    case HeightSource::Rangefinder:
        SetRangefinderHeight(height);
        break;
    case HeightSource::Gps:
        SetGPSHeight(height);
        break;
    case HeightSource::Manual:
        SetManualHeight(height);
        break;
    case HeightSource::Legacy:
        SetLegacyHeight(height);
        break;
    case HeightSource::Agl:
        SetAGLHeight(height);
        break;
    case HeightSource::Unknown:
        break;
    }
}

double Height::RangefinderHeight(bool* valid) const
{
    return GetHeight(HeightSource::Rangefinder, valid);
}

double Height::GPSHeight(bool* valid) const
{
    return GetHeight(HeightSource::Gps, valid);
}

double Height::ManualHeight(bool* valid) const
{
    return GetHeight(HeightSource::Manual, valid);
}

double Height::LegacyHeight(bool* valid) const
{
    return GetHeight(HeightSource::Legacy, valid);
}

double Height::AGLHeight(bool* valid) const
{
    return GetHeight(HeightSource::Agl, valid);
}

void Height::SetActiveHeightSourceByKey(HeightSource source)
{
    // Only the key changes and the stored values stay. Any key is accepted, so after Unknown,
    // reads report not valid and SetActiveSourceHeight stores nothing.
    m_activeSource = source;
}

HeightSource Height::ActiveHeightSourceKey() const
{
    return m_activeSource;
}

double Height::ActiveHeightSourceValue(bool* valid) const
{
    return HeightValueByKey(m_activeSource, valid);
}

double Height::HeightValueByKey(HeightSource source, bool* valid) const
{
    // A key that names no stored source leaves the switch and reaches the shared not-valid result
    // below.
    switch (source) {
    case HeightSource::Rangefinder:
        return RangefinderHeight(valid);
    case HeightSource::Gps:
        return GPSHeight(valid);
    case HeightSource::Manual:
        return ManualHeight(valid);
    case HeightSource::Legacy:
        return LegacyHeight(valid);
    case HeightSource::Agl:
        return AGLHeight(valid);
    case HeightSource::Unknown:
        break;
    }
    // Unlike GetHeight, a null flag pointer is tolerated here, and 0.0 is returned either way.
    if (valid)
        *valid = false;
    return 0.0;
}

QString Height::ActiveHeightSourceName() const
{
    // The Gps and Agl names carry their reference level, "GPS AMSL" and "AGL Height". Any key
    // outside the five gives "Unknown".
    switch (m_activeSource) {
    case HeightSource::Rangefinder:
        return QStringLiteral("Rangefinder");
    case HeightSource::Gps:
        return QStringLiteral("GPS AMSL");
    case HeightSource::Manual:
        return QStringLiteral("Manual");
    case HeightSource::Legacy:
        return QStringLiteral("Legacy");
    case HeightSource::Agl:
        return QStringLiteral("AGL Height");
    case HeightSource::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

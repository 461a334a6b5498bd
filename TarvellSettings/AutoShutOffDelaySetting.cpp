/*
 * Defines the three fixed auto power-off delays and returns them from one process-wide list built
 * on the first call, with the 30-minute entry as the default.
 */
#include "AutoShutOffDelaySetting.h"

AutoShutOffDelaySetting::AutoShutOffDelaySetting(const QString& displayName,
                                                 const QString& asciiName,
                                                 unsigned int secondsBeforePowerOff,
                                                 unsigned int key)
    : m_displayName(displayName)
    , m_key(key)
    , m_secondsBeforePowerOff(secondsBeforePowerOff)
    , m_asciiName(asciiName)
{
}

const QVector<AutoShutOffDelaySetting*>& AutoShutOffDelaySetting::AllValues()
{
    // Shared by every shut-off setting for the life of the process; held through a
    // pointer that is never released so that the values stay reachable to the end.
    static const QVector<AutoShutOffDelaySetting*>* const values = [] {
        // Keys run 0, 1, 2 in list order, matching each value's index, and the seconds are the
        // minutes times 60, so 15 min is 900.
        auto* list = new QVector<AutoShutOffDelaySetting*>;
        list->append(new AutoShutOffDelaySetting(QStringLiteral("15 min"),
                                                 QStringLiteral("15 min"), 900, 0));
        list->append(new AutoShutOffDelaySetting(QStringLiteral("30 min"),
                                                 QStringLiteral("30 min"), 1800, 1));
        list->append(new AutoShutOffDelaySetting(QStringLiteral("60 min"),
                                                 QStringLiteral("60 min"), 3600, 2));
        return list;
    }();
    return *values;
}

AutoShutOffDelaySetting* AutoShutOffDelaySetting::DefaultValue()
{
    // Index 1 is the second entry, 30 min with 1800 seconds; reordering the list would change the
    // default.
    return AllValues().at(1);
}

const QString& AutoShutOffDelaySetting::DisplayName() const
{
    return m_displayName;
}

unsigned int AutoShutOffDelaySetting::KeyValue() const
{
    return m_key;
}

const QString& AutoShutOffDelaySetting::AsciiMetadataName() const
{
    return m_asciiName;
}

unsigned int AutoShutOffDelaySetting::SecondsBeforePowerOff() const
{
    return m_secondsBeforePowerOff;
}

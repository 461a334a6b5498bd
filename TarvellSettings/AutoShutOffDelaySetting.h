/*
 * Declares the auto power-off delay values. Each carries a display name, a metadata name, a key
 * and the delay in seconds, and the shared list from AllValues supplies the instances offered as
 * choices.
 */
#pragma once

#include "IAutoShutOffDelaySetting.h"

#include <QVector>

// The idle delays before automatic power-off: 15, 30 and 60 minutes.
class AutoShutOffDelaySetting : public IAutoShutOffDelaySetting
{
public:
    AutoShutOffDelaySetting(const QString& displayName, const QString& asciiName,
                            unsigned int secondsBeforePowerOff, unsigned int key);
    // Copying is deleted, so an instance handed out by AllValues cannot be duplicated by value.
    AutoShutOffDelaySetting(const AutoShutOffDelaySetting&) = delete;
    AutoShutOffDelaySetting& operator=(const AutoShutOffDelaySetting&) = delete;

    // Built on first use and kept until the process ends.
    static const QVector<AutoShutOffDelaySetting*>& AllValues();
    // 30 minutes.
    static AutoShutOffDelaySetting* DefaultValue();

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    const QString& AsciiMetadataName() const override;
    unsigned int SecondsBeforePowerOff() const override;

private:
    const QString m_displayName;
    const unsigned int m_key;
    const unsigned int m_secondsBeforePowerOff;
    const QString m_asciiName;
};

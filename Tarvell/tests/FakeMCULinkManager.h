#pragma once

#include "IMCULinkManager.h"

#include <QString>

// An MCU link for the battery and power tests: it reports the battery voltage the test
// sets, and nothing else.
class FakeMCULinkManager : public IMCULinkManager
{
public:
    float GetBatteryVoltage(bool* valid) override
    {
        if (!valid)
            return 0.0f;
        *valid = voltageValid;
        return voltage;
    }
    float GetBatteryTemperature(bool*) override { return 0.0f; }
    quint16 GetBatteryCapacity(bool*) override { return 0; }
    quint32 GetFirmwareVersion(bool* valid) override
    {
        if (!valid)
            return 0;
        *valid = firmwareValid;
        return firmwareVersion;
    }
    bool UpgradeFirmware() override { return false; }
    bool PollMcu() override { return false; }
    QString GetLatestFirmwareFileName(bool*) override { return QString(); }

    float voltage = 0.0f;
    bool voltageValid = false;
    // A silent MCU reports no firmware version.
    quint32 firmwareVersion = 0;
    bool firmwareValid = false;
};

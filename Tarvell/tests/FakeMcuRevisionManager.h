#pragma once

#include "IRevisionManager.h"

// A revision manager for tests of the MCU link: a board that carries the MCU (no real
// board does yet), with its port and control pins as the test sets them.
class FakeMcuRevisionManager : public IRevisionManager
{
public:
    HardwareRevision_t GetHardwareRevision() override { return revision; }
    bool IsMcuPresent() override { return mcuPresent; }
    QString MCULinkPort(bool* valid) override
    {
        if (!valid)
            return QStringLiteral("/dev/null");
        *valid = portValid;
        return port;
    }
    bool GetMcuResetPins(int* reset, int* boot0) override
    {
        if (!hasPins || !reset || !boot0)
            return false;
        *reset = resetPin;
        *boot0 = boot0Pin;
        return true;
    }
    bool GetPowerButtonPin(int* /*pin*/) override { return false; }
    bool QueryGpioPins(int*, int*, int*) override { return false; }

    HardwareRevision_t revision = HardwareRevision10;
    bool mcuPresent = true;
    QString port = QStringLiteral("/dev/ttyUSB0");
    bool portValid = true;
    bool hasPins = true;
    int resetPin = 5;
    int boot0Pin = 6;
};

#pragma once

#include "ObservableModel.h"

#include <QString>
#include <QtGlobal>

// The link to the power-management MCU: the latest battery readings and the MCU's
// firmware version from the periodic poll, and the upgrade of that firmware from the
// newest firmware file for this board. Values stay invalid until the MCU has answered.
// It never notifies its observers.
class IMCULinkManager : public ObservableModel
{
public:
    // Battery voltage in volts. The three battery getters share one validity; a null
    // valid gives 0 and writes nothing.
    virtual float GetBatteryVoltage(bool* valid) = 0;
    virtual float GetBatteryTemperature(bool* valid) = 0;
    virtual quint16 GetBatteryCapacity(bool* valid) = 0;
    // The version the MCU reported; a null valid gives 0 and writes nothing.
    virtual quint32 GetFirmwareVersion(bool* valid) = 0;
    // Flashes the newest valid firmware file for this board into the MCU; false when
    // there is no MCU, no such file, or any step fails.
    virtual bool UpgradeFirmware() = 0;
    // Asks the MCU for everything at once; true when no exchange timed out.
    virtual bool PollMcu() = 0;
    // The path of the newest firmware file for this board; valid only when that file
    // passed its CRC check. A null valid gives an empty text.
    virtual QString GetLatestFirmwareFileName(bool* valid) = 0;

    virtual ~IMCULinkManager() = default;
};

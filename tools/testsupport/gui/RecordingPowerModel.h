#pragma once

#include "IPowerModel.h"

#include <QStringList>

// A power model for tests of the power-off prompt, the charger notice and the service
// commands: the test sets the request, the external power and the battery state; the
// effects are logged ("PowerOff", "Reboot", "ClearPowerOffRequest", "AutoPowerOff 0").
class RecordingPowerModel : public IPowerModel
{
public:
    void SetBrightness(unsigned percent) override { brightness = qMin(percent, 100u); }
    unsigned GetBrightness() override { return brightness; }
    int GetPowerOffRequest() override { return powerOffRequest; }
    void ClearPowerOffRequest() override
    {
        calls.append(QStringLiteral("ClearPowerOffRequest"));
        powerOffRequest = 0;
    }
    void PowerOff() override { calls.append(QStringLiteral("PowerOff")); }
    void Reboot() override { calls.append(QStringLiteral("Reboot")); }
    void ResetAutoShutOffCounter() override { ++activityResets; }
    bool IsExternalPowerPresent() override { return externalPower; }
    PowerState GetPowerState() override { return powerState; }
    void SetAutoPowerOffEnabled(bool enabled) override
    {
        calls.append(QStringLiteral("AutoPowerOff %1").arg(enabled ? 1 : 0));
        autoPowerOff = enabled;
    }

    unsigned brightness = 50;
    int powerOffRequest = 0;
    bool externalPower = false;
    PowerState powerState = PowerStateNormal;
    bool autoPowerOff = true;
    int activityResets = 0;
    QStringList calls;
};

#pragma once

#include "ObservableModel.h"

#include <QObject>

// The battery's condition as the power-off screen paints it, from the filtered voltage.
enum PowerState : int
{
    PowerStateNormal = 0,   // 3.5 V or more
    PowerStateLow = 1,      // 3.1 V up to 3.5 V
    PowerStateCritical = 2, // below 3.1 V
};

// The instrument's power housekeeping: display brightness, the power-off request raised
// by the held power button or a low battery, automatic power-off after a while without
// use, external power, and powering off or rebooting. A toolkit object, so that it can
// watch every press as an application-wide event filter.
class IPowerModel : public QObject, public ObservableModel
{
public:
    using QObject::QObject;

    // Percent of full brightness; values above 100 count as 100.
    virtual void SetBrightness(unsigned percent) = 0;
    virtual unsigned GetBrightness() = 0;
    // 3 or more: a power-off is requested.
    virtual int GetPowerOffRequest() = 0;
    virtual void ClearPowerOffRequest() = 0;
    // Saves the technician's work and powers the instrument off; does not return.
    virtual void PowerOff() = 0;
    // Saves the technician's work and restarts the instrument; does not return.
    virtual void Reboot() = 0;
    // The instrument is in use: the wait for automatic power-off starts again.
    virtual void ResetAutoShutOffCounter() = 0;
    virtual bool IsExternalPowerPresent() = 0;
    virtual PowerState GetPowerState() = 0;
    virtual void SetAutoPowerOffEnabled(bool enabled) = 0;
};

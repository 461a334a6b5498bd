#pragma once

#include "IEnumeratedSettingValue.h"

// How long the instrument waits without use before it powers itself off.
class IAutoShutOffDelaySetting : public IEnumeratedSettingValue
{
public:
    virtual unsigned int SecondsBeforePowerOff() const = 0;
};

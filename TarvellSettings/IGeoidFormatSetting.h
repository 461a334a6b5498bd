#pragma once

#include "HeightType.h"
#include "IEnumeratedSettingValue.h"

// The geoid model that heights above mean sea level refer to.
class IGeoidFormatSetting : public IEnumeratedSettingValue
{
public:
    // The geoid's height type, as the datum conversions take it.
    virtual MSP::CCS::HeightType::Enum SelectedGeoid() const = 0;
};

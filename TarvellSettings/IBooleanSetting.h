#pragma once

#include "ObservableModel.h"

#include <QString>

// A named on/off preference, such as the sound or the azimuth indicator.
class IBooleanSetting : public ObservableModel
{
public:
    virtual QString Name() const = 0;
    virtual bool GetValue() const = 0;
    // Stores the value and notifies the observers, also when it is unchanged.
    virtual void SetValue(bool value) = 0;
};

#pragma once

#include "ObservableModel.h"

#include <QString>

// A named unsigned preference, such as the roll precision.
class IULongSetting : public ObservableModel
{
public:
    virtual QString Name() const = 0;
    virtual unsigned long GetValue() const = 0;
    // Stores the value and notifies the observers, also when it is unchanged.
    virtual void SetValue(unsigned long value) = 0;
};

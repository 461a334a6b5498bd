#pragma once

#include "ObservableModel.h"

#include <QString>

// A named numeric preference, such as an alignment threshold.
class INumericSetting : public ObservableModel
{
public:
    virtual ~INumericSetting() = default;
    virtual QString Name() const = 0;
    virtual double GetValue() const = 0;
    // Stores the value and notifies the observers, also when it is unchanged.
    virtual void SetValue(double value) = 0;
};

#pragma once

#include "ObservableModel.h"

#include <QString>

// A named signed integer preference.
class IIntegerSetting : public ObservableModel
{
public:
    virtual QString Name() const = 0;
    virtual int GetValue() const = 0;
    // Stores the value and notifies the observers, also when it is unchanged.
    virtual void SetValue(int value) = 0;
};

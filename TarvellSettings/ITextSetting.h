#pragma once

#include "ObservableModel.h"

#include <QString>

// A named text preference, such as the technician's identifier.
class ITextSetting : public ObservableModel
{
public:
    virtual QString Name() const = 0;
    virtual QString GetValue() const = 0;
    // Stores the value and notifies the observers, also when it is unchanged.
    virtual void SetValue(const QString& value) = 0;
};

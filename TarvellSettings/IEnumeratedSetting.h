#pragma once

#include "IEnumeratedSettingValue.h"
#include "ObservableModel.h"

// A preference whose current value is one element of a fixed list of values. Observers
// are told of every assignment; they compare the current value with the available
// values by pointer.
class IEnumeratedSetting : public ObservableModel
{
public:
    virtual IEnumeratedSettingValue* GetCurrentValue() const = 0;
    // A null value, or one of another value class, is ignored.
    virtual void SetCurrentValue(IEnumeratedSettingValue* value) = 0;
    virtual unsigned int AvailableValueCount() const = 0;
    // The value at that position of the list; callers stay below AvailableValueCount().
    virtual IEnumeratedSettingValue* GetAvailableValue(unsigned int index) const = 0;
    // Selects the value stored under the key; false, and nothing changes, when no value
    // of the list has it.
    virtual bool AssignValueWithKey(unsigned int key) = 0;
};

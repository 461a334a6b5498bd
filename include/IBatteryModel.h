#pragma once

#include "ObservableModel.h"

// The last charge state the battery driver read from the fuel gauge, for the battery icon
// and the power model. Observers are told of every reading.
class IBatteryModel : public ObservableModel
{
public:
    // Percent of charge.
    virtual int GetBatteryLevel() = 0;
    virtual bool IsBatteryLow() = 0;
    virtual bool IsCharging() = 0;
    // False until the driver has reported a reading; before that the level reads 100.
    virtual bool IsBatteryStateKnown() = 0;

    virtual ~IBatteryModel() = default;
};

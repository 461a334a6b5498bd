#pragma once

#include "ObservableModel.h"

// The firmware-upgrade flow as the upgrade screen follows it: started, in progress with
// its percentage, complete, or reset for another attempt.
class IFirmwareUpgradeModel : public ObservableModel
{
public:
    virtual bool IsUpgradeInProgress() = 0;
    virtual bool IsUpgradeComplete() = 0;
    // True when the upgrade was started.
    virtual bool StartUpgrade() = 0;
    virtual void ResetUpgrade() = 0;
    // Percent, 0 to 100.
    virtual int GetUpgradeProgress() = 0;

    virtual ~IFirmwareUpgradeModel() = default;
};

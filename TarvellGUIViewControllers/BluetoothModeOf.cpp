/*
 * Reads the Bluetooth role from the mode setting, using dynamic_cast so that a value of any other
 * type yields Inactive.
 */
#include "BluetoothModeOf.h"

#include "BluetoothModeSetting.h"
#include "IEnumeratedSetting.h"

BluetoothModeType CurrentBluetoothMode(IEnumeratedSetting* modeSetting)
{
    if (!modeSetting)
        return BluetoothModeType::Inactive;
    auto* mode = dynamic_cast<BluetoothModeSetting*>(modeSetting->GetCurrentValue());
    return mode ? mode->CurrentBluetoothMode() : BluetoothModeType::Inactive;
}

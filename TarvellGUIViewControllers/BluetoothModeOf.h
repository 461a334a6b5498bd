#pragma once

#include "BluetoothModeType.h"

class IEnumeratedSetting;

// The Bluetooth role that the mode setting holds; inactive for a null setting or a value
// that is no Bluetooth mode.
BluetoothModeType CurrentBluetoothMode(IEnumeratedSetting* modeSetting);

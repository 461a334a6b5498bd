#pragma once

// The instrument's Bluetooth role: off, connecting to a rangefinder (central), or
// accepting the companion app (peripheral). The numbers are stored in the preferences.
enum class BluetoothModeType : int
{
    Inactive = 0,
    Central = 1,
    Peripheral = 2
};

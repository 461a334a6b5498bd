#pragma once

// The kind of laser rangefinder behind a Bluetooth device.
enum BluetoothRangefinderType : int
{
    BluetoothRangefinderTypeNone = 0,
    // Leica DISTO, measured over Bluetooth LE.
    BluetoothRangefinderTypeLeica = 1,
    // TruPulse, measured over the classic Bluetooth serial port.
    BluetoothRangefinderTypeTruPulse = 2
};

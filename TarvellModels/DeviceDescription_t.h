#pragma once

#include "BluetoothRangefinderType.h"

#include <QString>

// One rangefinder as listed on the Bluetooth settings screen.
struct DeviceDescription_t
{
    // The device's Bluetooth name as shown in the list.
    QString name;
    // The Bluetooth address as text: the key used to connect.
    QString address;
    // A DISTO's first run of decimal digits in its name; -1 for a TruPulse.
    int serialNumber = -1;
    // 1 while this rangefinder is connected, else 0.
    int connected = 0;
    BluetoothRangefinderType type = BluetoothRangefinderTypeNone;
};

#pragma once

#include "PlainScreen.h"

// The screen of the Bluetooth settings and rangefinder list; for now it shows only its title.
class BluetoothScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit BluetoothScreen(QWidget* parent);
    ~BluetoothScreen() override;
};

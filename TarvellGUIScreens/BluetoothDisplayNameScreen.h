#pragma once

#include "PlainScreen.h"

// The screen of the Bluetooth display name entry; for now it shows only its title.
class BluetoothDisplayNameScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit BluetoothDisplayNameScreen(QWidget* parent);
    ~BluetoothDisplayNameScreen() override;
};

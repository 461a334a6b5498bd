#pragma once

#include "PlainScreen.h"

// The screen of the device information; for now it shows only its title.
class DeviceInfoScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit DeviceInfoScreen(QWidget* parent);
    ~DeviceInfoScreen() override;
};

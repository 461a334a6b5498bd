#pragma once

#include "PlainScreen.h"

// The screen of the firmware upgrade; for now it shows only its title.
class FirmwareUpgradeScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit FirmwareUpgradeScreen(QWidget* parent);
    ~FirmwareUpgradeScreen() override;
};

#include "FirmwareUpgradeScreen.h"

FirmwareUpgradeScreen::FirmwareUpgradeScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Firmware Upgrade"), true)
{
}

FirmwareUpgradeScreen::~FirmwareUpgradeScreen() = default;

#include "DeviceInfoScreen.h"

DeviceInfoScreen::DeviceInfoScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Device Info"), true)
{
}

DeviceInfoScreen::~DeviceInfoScreen() = default;

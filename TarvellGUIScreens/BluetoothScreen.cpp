#include "BluetoothScreen.h"

BluetoothScreen::BluetoothScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Bluetooth"), true)
{
}

BluetoothScreen::~BluetoothScreen() = default;

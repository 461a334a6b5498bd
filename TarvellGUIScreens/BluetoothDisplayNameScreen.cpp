#include "BluetoothDisplayNameScreen.h"

BluetoothDisplayNameScreen::BluetoothDisplayNameScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Bluetooth Display Name"), true)
{
}

BluetoothDisplayNameScreen::~BluetoothDisplayNameScreen() = default;

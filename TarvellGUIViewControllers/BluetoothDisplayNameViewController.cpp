/*
 * Accepts a typed name only if StringIdentifier passes it and it is at most MaximumLength
 * characters, counted by QString::size.
 */
#include "BluetoothDisplayNameViewController.h"

#include "StringIdentifier.h"

BluetoothDisplayNameViewController::BluetoothDisplayNameViewController(QLineEdit* lineEdit, QObject* parent)
    : TextLineEditViewController(lineEdit, parent)
{
}

bool BluetoothDisplayNameViewController::ValidateText()
{
    const QString text = Text();
    return StringIdentifier::IsValid(text) && text.size() <= MaximumLength;
}

#pragma once

#include "TextLineEditViewController.h"

// The entry of the name under which the instrument shows itself to the companion app: the
// identifier rule, and at most nine characters.
class BluetoothDisplayNameViewController : public TextLineEditViewController
{
    Q_OBJECT

public:
    BluetoothDisplayNameViewController(QLineEdit* lineEdit, QObject* parent);

    bool ValidateText() override;

    static const int MaximumLength = 9;
};

#pragma once

#include <QWidget>

// The Bluetooth symbol in the title bar.
class IBluetoothView : public QWidget
{
public:
    explicit IBluetoothView(QWidget* parent)
        : QWidget(parent)
    {
    }

    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetConnected(bool connected) = 0;
};

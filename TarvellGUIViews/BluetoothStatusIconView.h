#pragma once

#include "IBluetoothView.h"

#include <QImage>

// The Bluetooth symbol: blue while a rangefinder is connected, grey otherwise, and
// nothing at all while Bluetooth is off.
class BluetoothStatusIconView : public IBluetoothView
{
    Q_OBJECT

public:
    explicit BluetoothStatusIconView(QWidget* parent);

    // Store the flag; no repaint.
    void SetEnabled(bool enabled) override;
    void SetConnected(bool connected) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage m_connectedPicture;
    const QImage m_disconnectedPicture;
    bool m_enabled = true;
    bool m_connected = false;
};

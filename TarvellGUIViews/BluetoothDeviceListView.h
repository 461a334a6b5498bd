#pragma once

#include <QListWidget>

// The list of rangefinders on the Bluetooth screen, one 50-pixel row each. A touch is
// turned into a click on the touched row by the row height alone: it neither selects nor
// scrolls (the controller sets the selection). The background turns grey while the list
// is disabled.
class BluetoothDeviceListView : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 50;

    explicit BluetoothDeviceListView(QWidget* parent);

    void SetBackgroundEnabled(bool enabled);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

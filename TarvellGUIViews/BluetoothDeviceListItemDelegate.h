#pragma once

#include "BluetoothDeviceList.h"

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a row of the Bluetooth list from the device of that name: green with a black
// name and a tick while connected; white with a light grey name and "Disconnected"
// otherwise.
class BluetoothDeviceListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    BluetoothDeviceListItemDelegate();

    // The list whose entries are painted; not owned.
    void SetBluetoothDevicelist(BluetoothDeviceList* devices);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The name stops at nameRight, clear of what stands on the row's right; a name too
    // long for its room shrinks, down to the width floor, then loses its middle.
    void PaintNameAndBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                const DeviceDescription_t* device, int nameRight) const;
    void PaintDisconnectedState(QPainter* painter, const QStyleOptionViewItem& option,
                                const DeviceDescription_t* device) const;
    void PaintConnectedState(QPainter* painter, const QStyleOptionViewItem& option,
                             const DeviceDescription_t* device) const;

private:
    BluetoothDeviceList* m_devices = nullptr;
    const QPixmap m_tick;
    const int m_tickSize = 32;
};

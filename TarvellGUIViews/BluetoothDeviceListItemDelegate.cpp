/*
 * Paints each Bluetooth list row by looking up the device named by the row's display text in the
 * list given to SetBluetoothDevicelist. paint picks the connected or disconnected painter. Each
 * painter draws its right-hand item (a tick or the word Disconnected) and gives
 * PaintNameAndBackground the x at which the name must stop, kNameGap short of that item. Until a
 * list is set, no row is painted at all.
 */
#include "BluetoothDeviceListItemDelegate.h"

#include "PanelLook.h"

#include <QDebug>
#include <QPainter>

namespace {

// The space between a device's name and what stands on the row's right.
constexpr int kNameGap = 10;

} // namespace

BluetoothDeviceListItemDelegate::BluetoothDeviceListItemDelegate()
    : QStyledItemDelegate(nullptr)
    , m_tick(QStringLiteral(":/icons/selected-icon-32.png"))
{
}

void BluetoothDeviceListItemDelegate::SetBluetoothDevicelist(BluetoothDeviceList* devices)
{
    m_devices = devices;
}

void BluetoothDeviceListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    // Without a list the row stays blank; not even the default item painting runs.
    if (!m_devices)
        return;
    const QString name = index.data(Qt::DisplayRole).toString();
    const DeviceDescription_t* device = m_devices->GetDeviceByName(name);
    // A name with no matching device goes to the disconnected painter, which logs the null and
    // draws nothing.
    if (device && device->connected)
        PaintConnectedState(painter, option, device);
    else
        PaintDisconnectedState(painter, option, device);
}

void BluetoothDeviceListItemDelegate::PaintNameAndBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                             const DeviceDescription_t* device, int nameRight) const
{
    const QRect r = option.rect;
    const bool connected = device->connected;
    // Green while connected, white otherwise; a light grey line on the bottom pixel row separates
    // one row from the next.
    painter->fillRect(r, connected ? QColor(100, 200, 100, 255) : QColor(Qt::white));
    painter->setPen(QColor(Qt::lightGray));
    painter->drawLine(r.left(), r.bottom(), r.right() + 1, r.bottom());
    painter->setPen(connected ? QColor(Qt::black) : QColor(Qt::lightGray));
    // The name's room starts 5 pixels in from the row's left and ends at nameRight.
    const QRect room(QPoint(r.left() + 5, r.top()), QPoint(nameRight, r.bottom()));
    const QFont font = painter->font();
    const PanelLook::FittedText fitted = PanelLook::FitLineToWidth(font, device->name, room.width(), painter->device());
    painter->setFont(fitted.font);
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
    // Puts the original font back so that the state word is measured and drawn in it.
    painter->setFont(font);
}

void BluetoothDeviceListItemDelegate::PaintDisconnectedState(QPainter* painter, const QStyleOptionViewItem& option,
                                                             const DeviceDescription_t* device) const
{
    if (!device) {
        qDebug() << "Null device description given to PaintDisconnectedState";
        return;
    }
    // save/restore keeps this row's pen and font changes from reaching the next row.
    painter->save();
    const QRect r = option.rect;
    const QString state = QStringLiteral("Disconnected");
    // The state word is right-aligned in a box ending 41 pixels short of the row's right edge.
    const QRect stateRoom(r.left(), r.top(), r.right() - r.left() - 41, r.height());
    // The word's left edge is the box's right plus one, less its advance. For a row from x 0 to
    // 399, the box is 358 wide with right edge 357. A 120-pixel word starts at 238, so the name
    // stops at 228.
    const int stateLeft = stateRoom.right() + 1 - painter->fontMetrics().horizontalAdvance(state);
    PaintNameAndBackground(painter, option, device, stateLeft - kNameGap);
    painter->drawText(stateRoom, Qt::AlignRight | Qt::AlignVCenter, state);
    painter->restore();
}

void BluetoothDeviceListItemDelegate::PaintConnectedState(QPainter* painter, const QStyleOptionViewItem& option,
                                                          const DeviceDescription_t* device) const
{
    if (!device) {
        qDebug() << "Null device description given to PaintConnectedState";
        return;
    }
    painter->save();
    const QRect r = option.rect;
    PaintNameAndBackground(painter, option, device, r.right() - 73 - kNameGap);
    // The tick is m_tickSize square, 73 pixels left of the right edge and centred vertically; the
    // name stops kNameGap before it.
    painter->drawPixmap(QRect(r.right() - 73, r.top() + (r.height() - m_tickSize) / 2, m_tickSize, m_tickSize), m_tick);
    painter->restore();
}

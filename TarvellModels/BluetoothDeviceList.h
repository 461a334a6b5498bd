#pragma once

#include "DeviceDescription_t.h"

#include <QString>
#include <QVector>

// The rangefinders found by a Bluetooth scan, the one the technician selected, whether
// one is connected, and a lock that freezes the selection while a connection is made.
// Entries are never removed one by one, only all together.
class BluetoothDeviceList
{
public:
    // Appends the device unless an entry with the same name or the same address exists.
    void AddDevice(const DeviceDescription_t& device);
    // Empties the list, selects index 0 and clears the connected flag; the lock stays.
    void RemoveAll();

    int DeviceCount() const;
    const QVector<DeviceDescription_t>& AllDevices() const;
    // The entry at the index, or null outside the list.
    DeviceDescription_t* DeviceAt(int index);
    // The first entry with exactly that name, or null.
    DeviceDescription_t* GetDeviceByName(const QString& name);
    // The first entry with that serial number, or null.
    DeviceDescription_t* GetDeviceBySerialNumber(int serialNumber);

    // Ignored while the selection is locked and for an index outside the list.
    void SetSelectedDevice(int index);
    // Selects the first entry with that name. False while locked, for an empty list
    // and when no entry has that name.
    bool SetSelectedDeviceByName(const QString& name);
    // The selected entry, or null when nothing valid is selected. A selection beyond
    // the end of the list falls back to the last entry for the next call.
    DeviceDescription_t* SelectedDevice();
    int SelectedDeviceIndex() const;

    // Whether a rangefinder of the list is connected.
    bool Connected() const;
    void SetConnected(bool connected);

    // Set or clear the connected field of one entry; false when there is no such entry.
    bool SetConnectedByIndex(int index);
    bool SetDisconenctedByIndex(int index);
    bool SetConnectedByName(const QString& name);
    bool SetDisconnectedByName(const QString& name);

    void LockDeviceSelectionChange();
    void UnlockDeviceSelectionChange();
    bool DeviceSelectionChangeLocked() const;

private:
    bool IsValidIndex(int index) const;
    int IndexOfName(const QString& name) const;

    QVector<DeviceDescription_t> m_devices;
    int m_selectedIndex = 0;
    bool m_connected = false;
    bool m_selectionChangeLocked = false;
};

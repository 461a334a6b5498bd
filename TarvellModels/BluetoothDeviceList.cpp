/*
 * Keeps the scanned rangefinders in insertion order, with a selected index, a list-wide connected
 * flag and a selection lock. Lookups by name, serial number or index return pointers into the
 * vector. An append or RemoveAll can invalidate those pointers, so callers must not hold them
 * across such calls.
 */
#include "BluetoothDeviceList.h"

void BluetoothDeviceList::AddDevice(const DeviceDescription_t& device)
{
    for (const DeviceDescription_t& listed : qAsConst(m_devices)) {
        // A match on either field is enough to drop the new entry, so two devices sharing a name
        // are never both listed.
        if (listed.name == device.name || listed.address == device.address)
            return;
    }
    m_devices.append(device);
}

void BluetoothDeviceList::RemoveAll()
{
    m_devices.clear();
    m_selectedIndex = 0;
    m_connected = false;
}

int BluetoothDeviceList::DeviceCount() const
{
    return m_devices.size();
}

const QVector<DeviceDescription_t>& BluetoothDeviceList::AllDevices() const
{
    return m_devices;
}

DeviceDescription_t* BluetoothDeviceList::DeviceAt(int index)
{
    return IsValidIndex(index) ? &m_devices[index] : nullptr;
}

DeviceDescription_t* BluetoothDeviceList::GetDeviceByName(const QString& name)
{
    return DeviceAt(IndexOfName(name));
}

DeviceDescription_t* BluetoothDeviceList::GetDeviceBySerialNumber(int serialNumber)
{
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).serialNumber == serialNumber)
            return &m_devices[i];
    }
    return nullptr;
}

void BluetoothDeviceList::SetSelectedDevice(int index)
{
    // While the list is locked, the call returns silently and leaves the index as it was, so a
    // caller cannot tell a rejected index from an accepted one.
    if (m_selectionChangeLocked || !IsValidIndex(index))
        return;
    m_selectedIndex = index;
}

bool BluetoothDeviceList::SetSelectedDeviceByName(const QString& name)
{
    if (m_selectionChangeLocked || m_devices.isEmpty())
        return false;
    const int index = IndexOfName(name);
    if (index < 0)
        return false;
    m_selectedIndex = index;
    return true;
}

DeviceDescription_t* BluetoothDeviceList::SelectedDevice()
{
    if (m_devices.isEmpty())
        return nullptr;
    if (m_selectedIndex > m_devices.size()) {
        m_selectedIndex = m_devices.size() - 1;
        return nullptr;
    }
    return DeviceAt(m_selectedIndex);
}

int BluetoothDeviceList::SelectedDeviceIndex() const
{
    return m_selectedIndex;
}

bool BluetoothDeviceList::Connected() const
{
    return m_connected;
}

void BluetoothDeviceList::SetConnected(bool connected)
{
    m_connected = connected;
}

bool BluetoothDeviceList::SetConnectedByIndex(int index)
{
    DeviceDescription_t* device = DeviceAt(index);
    if (!device)
        return false;
    // Only the entry's own field changes; the list-wide flag read by Connected stays as it was
    // until SetConnected.
    device->connected = 1;
    return true;
}

bool BluetoothDeviceList::SetDisconenctedByIndex(int index)
{
    DeviceDescription_t* device = DeviceAt(index);
    if (!device)
        return false;
    device->connected = 0;
    return true;
}

bool BluetoothDeviceList::SetConnectedByName(const QString& name)
{
    // An unknown name gives index -1, which DeviceAt turns into null, so the call returns false
    // without touching any entry.
    return SetConnectedByIndex(IndexOfName(name));
}

bool BluetoothDeviceList::SetDisconnectedByName(const QString& name)
{
    return SetDisconenctedByIndex(IndexOfName(name));
}

void BluetoothDeviceList::LockDeviceSelectionChange()
{
    m_selectionChangeLocked = true;
}

void BluetoothDeviceList::UnlockDeviceSelectionChange()
{
    m_selectionChangeLocked = false;
}

bool BluetoothDeviceList::DeviceSelectionChangeLocked() const
{
    return m_selectionChangeLocked;
}

bool BluetoothDeviceList::IsValidIndex(int index) const
{
    return index >= 0 && index < m_devices.size();
}

int BluetoothDeviceList::IndexOfName(const QString& name) const
{
    // A linear search in which the first exact, case-sensitive match wins; AddDevice never lets
    // two entries share a name.
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).name == name)
            return i;
    }
    return -1;
}

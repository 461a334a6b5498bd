/*
 * Qt Test cases for BluetoothDeviceList, which keeps discovered rangefinders in insertion order
 * together with a selected index, a selection lock and connected flags. Helpers build entries and
 * fill a list with three known devices. The tests then check duplicate skipping and lookups by
 * index, name and serial number. They also check the selection rules under the lock, RemoveAll,
 * and the per-entry connected fields.
 */
#include "BluetoothDeviceList.h"
#include "TarvellTest.h"

namespace
{
// Builds one list entry. The default serial number, -1, is matched by GetDeviceBySerialNumber like
// any other number.
DeviceDescription_t Device(const QString& name, const QString& address, int serialNumber = -1,
                           BluetoothRangefinderType type = BluetoothRangefinderTypeLeica)
{
    DeviceDescription_t device;
    device.name = name;
    device.address = address;
    device.serialNumber = serialNumber;
    device.type = type;
    return device;
}

// Three rangefinders: two DISTOs and a TruPulse.
void FillThree(BluetoothDeviceList& list)
{
    list.AddDevice(Device("DISTO D2 123456", "00:11:22:33:44:01", 2));
    list.AddDevice(Device("DISTO X4 7788", "00:11:22:33:44:02", 4));
    list.AddDevice(Device("TP200 TruPulse-01-02-03", "00:1B:35:01:02:03", -1, BluetoothRangefinderTypeTruPulse));
}
}

class TestBluetoothDeviceList : public QObject
{
    Q_OBJECT

private slots:
    // A new entry is skipped when its name or its address is already listed. Names compare
    // case-sensitively, so a case variant of a listed name is added.
    void addDeviceSkipsDuplicates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("added");
        QTest::newRow("new name and address") << "DISTO D510 99" << "00:11:22:33:44:99" << true;
        QTest::newRow("listed name, new address") << "DISTO X4 7788" << "00:11:22:33:44:99" << false;
        QTest::newRow("new name, listed address") << "DISTO D510 99" << "00:11:22:33:44:02" << false;
        QTest::newRow("name differs only in case") << "disto x4 7788" << "00:11:22:33:44:99" << true;
    }

    void addDeviceSkipsDuplicates()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, added);
        BluetoothDeviceList list;
        FillThree(list);
        list.AddDevice(Device(name, address, 99));
        QCOMPARE(list.DeviceCount(), added ? 4 : 3);
        QCOMPARE(list.AllDevices().size(), list.DeviceCount());
        if (added) {
            QCOMPARE(list.AllDevices().last().name, name);
            QCOMPARE(list.AllDevices().last().serialNumber, 99);
        }
        // A skipped duplicate never replaces the listed entry.
        QCOMPARE(list.DeviceAt(1)->name, QString("DISTO X4 7788"));
        QCOMPARE(list.DeviceAt(1)->address, QString("00:11:22:33:44:02"));
    }

    // Lookups scan from the front: entries 2 and 3 both hold serial -1, and the search returns
    // entry 2.
    void lookupsReturnTheFirstMatchOrNull()
    {
        BluetoothDeviceList list;
        FillThree(list);
        list.AddDevice(Device("TP360 TruPulse-09", "00:1B:35:09:09:09", -1, BluetoothRangefinderTypeTruPulse));

        // Indices below 0 or at the count return null instead of failing.
        QVERIFY(!list.DeviceAt(-1));
        QVERIFY(!list.DeviceAt(4));
        QCOMPARE(list.DeviceAt(0)->name, QString("DISTO D2 123456"));
        QCOMPARE(list.DeviceAt(3)->name, QString("TP360 TruPulse-09"));

        QCOMPARE(list.GetDeviceByName("DISTO X4 7788"), list.DeviceAt(1));
        // A name lookup needs the whole name with matching case, so a prefix finds nothing.
        QVERIFY(!list.GetDeviceByName("DISTO X4"));
        QVERIFY(!list.GetDeviceByName("disto x4 7788"));

        QCOMPARE(list.GetDeviceBySerialNumber(4), list.DeviceAt(1));
        QCOMPARE(list.GetDeviceBySerialNumber(-1), list.DeviceAt(2));
        QVERIFY(!list.GetDeviceBySerialNumber(5));
    }

    // Every row starts with the selection at 1. Any index below 0, or at or beyond the count of 3,
    // leaves it there.
    void setSelectedDeviceIgnoresIndexOutsideList_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
        QTest::newRow("negative") << -1 << 1;
        QTest::newRow("count") << 3 << 1;
        QTest::newRow("beyond") << 7 << 1;
    }

    void setSelectedDeviceIgnoresIndexOutsideList()
    {
        QFETCH(int, index);
        QFETCH(int, expected);
        BluetoothDeviceList list;
        FillThree(list);
        list.SetSelectedDevice(1);
        list.SetSelectedDevice(index);
        QCOMPARE(list.SelectedDeviceIndex(), expected);
        QCOMPARE(list.SelectedDevice(), list.DeviceAt(expected));
    }

    // With nothing listed, the selected index reads 0 but the selected device is null. Once an
    // entry exists, index 0 refers to it without another selection call.
    void selectedDeviceOfEmptyListIsNull()
    {
        BluetoothDeviceList list;
        QVERIFY(!list.SelectedDevice());
        QCOMPARE(list.SelectedDeviceIndex(), 0);
        QVERIFY(!list.SetSelectedDeviceByName("DISTO D2 123456"));

        list.AddDevice(Device("DISTO D2 123456", "00:11:22:33:44:01", 2));
        QCOMPARE(list.SelectedDevice(), list.DeviceAt(0));
    }

    // A failed name selection returns false and keeps the previous selection.
    void selectByName()
    {
        BluetoothDeviceList list;
        FillThree(list);
        QVERIFY(list.SetSelectedDeviceByName("TP200 TruPulse-01-02-03"));
        QCOMPARE(list.SelectedDeviceIndex(), 2);
        QVERIFY(!list.SetSelectedDeviceByName("TP200"));
        QCOMPARE(list.SelectedDeviceIndex(), 2);
        QVERIFY(list.SetSelectedDeviceByName("DISTO D2 123456"));
        QCOMPARE(list.SelectedDevice()->address, QString("00:11:22:33:44:01"));
    }

    // While the lock is held, index selection is silently ignored and name selection returns false
    // even for a listed name.
    void lockFreezesSelectionUntilUnlocked()
    {
        BluetoothDeviceList list;
        FillThree(list);
        list.SetSelectedDevice(1);
        QVERIFY(!list.DeviceSelectionChangeLocked());

        list.LockDeviceSelectionChange();
        QVERIFY(list.DeviceSelectionChangeLocked());
        list.SetSelectedDevice(2);
        QCOMPARE(list.SelectedDeviceIndex(), 1);
        QVERIFY(!list.SetSelectedDeviceByName("TP200 TruPulse-01-02-03"));
        QCOMPARE(list.SelectedDeviceIndex(), 1);
        QCOMPARE(list.SelectedDevice()->name, QString("DISTO X4 7788"));

        list.UnlockDeviceSelectionChange();
        QVERIFY(!list.DeviceSelectionChangeLocked());
        list.SetSelectedDevice(2);
        QCOMPARE(list.SelectedDeviceIndex(), 2);
    }

    // RemoveAll clears the entries, the selection and the list-wide connected flag, but the lock
    // survives.
    void removeAllResetsSelectionAndConnectionButKeepsLock()
    {
        BluetoothDeviceList list;
        FillThree(list);
        list.SetSelectedDevice(2);
        list.SetConnected(true);
        list.LockDeviceSelectionChange();

        list.RemoveAll();
        QCOMPARE(list.DeviceCount(), 0);
        QVERIFY(list.AllDevices().isEmpty());
        QCOMPARE(list.SelectedDeviceIndex(), 0);
        QVERIFY(!list.Connected());
        QVERIFY(!list.SelectedDevice());
        QVERIFY(list.DeviceSelectionChangeLocked());

        // Refilled while still locked: the selection stays on the first entry.
        FillThree(list);
        list.SetSelectedDevice(1);
        QCOMPARE(list.SelectedDevice(), list.DeviceAt(0));
    }

    // Per-entry connected fields are ints set to 1 or 0, by index or by exact name. Each setter
    // returns false for an index outside the list or an unknown name, and then changes no entry.
    void connectedFieldByIndexAndName()
    {
        BluetoothDeviceList list;
        FillThree(list);
        QVERIFY(!list.Connected());
        list.SetConnected(true);
        QVERIFY(list.Connected());

        QVERIFY(list.SetConnectedByIndex(1));
        QCOMPARE(list.DeviceAt(1)->connected, 1);
        QCOMPARE(list.DeviceAt(0)->connected, 0);
        QVERIFY(list.SetDisconenctedByIndex(1));
        QCOMPARE(list.DeviceAt(1)->connected, 0);
        QVERIFY(!list.SetConnectedByIndex(3));
        QVERIFY(!list.SetConnectedByIndex(-1));
        QVERIFY(!list.SetDisconenctedByIndex(3));

        const QString truPulse = "TP200 TruPulse-01-02-03";
        QVERIFY(list.SetConnectedByName(truPulse));
        QCOMPARE(list.DeviceAt(2)->connected, 1);
        QVERIFY(list.SetDisconnectedByName(truPulse));
        QCOMPARE(list.DeviceAt(2)->connected, 0);
        const QString unknown = "TP200";
        QVERIFY(!list.SetConnectedByName(unknown));
        QVERIFY(!list.SetDisconnectedByName(unknown));
        for (const DeviceDescription_t& device : list.AllDevices())
            QCOMPARE(device.connected, 0);

        // The list-wide flag is independent of the entries' fields.
        QVERIFY(list.Connected());
    }
};

TARVELL_TEST_MAIN(TestBluetoothDeviceList)
#include "tst_bluetoothdevicelist.moc"

// The rangefinder library's functions that need no bus: addresses as numbers and in BlueZ
// object paths, the advertising data, the DISTO's name check, error reporting and the
// refusal of an adapter index that names no adapter.

// Before Qt: GIO's headers name a member "signals", which Qt makes a keyword.
#include "btrangefinder.h"

#include "TarvellTest.h"

#include <cstring>

namespace
{
// The six bytes in their stored order; the path rows show that the first octet of a printed
// address lands in b[5] and the last in b[0].
QByteArray Bytes(const BDADDR& address)
{
    return QByteArray(reinterpret_cast<const char*>(address.b), sizeof address.b);
}

// Every logError call made through RecordError, as "origin|null severity message"; each test that
// reads it clears it first, because it lasts across tests.
QStringList errors;

void RecordError(void* origin, int severity, const char* message)
{
    // Only whether the origin pointer is null is recorded, never its value.
    errors << QStringLiteral("%1 %2 %3").arg(origin ? "origin" : "null").arg(severity).arg(QString::fromUtf8(message));
}

// A record whose advertising data is the given bytes, zero-filled after them, and whose
// name field holds the given text followed by stale bytes up to its end.
RangefinderDeviceRecord Record(const QByteArray& advertising, const QByteArray& name = QByteArray())
{
    // Zeroing the whole record first means any advertising bytes past the given ones read as zero,
    // which the walk treats as a length of 0.
    RangefinderDeviceRecord record;
    std::memset(&record, 0, sizeof record);
    // Filling the name with 'x' leaves stale bytes after the terminator, so a parse that copies a
    // name without terminating it would show up.
    std::memset(record.name, 'x', sizeof record.name);
    std::memcpy(record.name, name.constData(), size_t(name.size()));
    // The name must be shorter than the field, since the terminator is written at index
    // name.size().
    record.name[name.size()] = '\0';
    // Advertising input longer than the field is cut to its size instead of overflowing it.
    std::memcpy(record.advertisingData, advertising.constData(),
                std::min(size_t(advertising.size()), sizeof record.advertisingData));
    return record;
}

// One advertising structure: its length byte, type and data.
QByteArray Structure(uint8_t type, const QByteArray& data)
{
    // The length byte counts the type byte plus the data, so "DIST" gives 5, 0x08, 'D', 'I', 'S',
    // 'T'.
    return QByteArray(1, char(data.size() + 1)) + char(type) + data;
}
} // namespace

class TestBtRangefinder : public QObject
{
    Q_OBJECT

private slots:
    void addressesAsNumbers_data()
    {
        // Each row gives a 64-bit value, the low 48 bits expected back from ba2u64, and the six
        // bytes expected after u642ba.
        QTest::addColumn<quint64>("value");
        QTest::addColumn<quint64>("low48");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero") << quint64(0) << quint64(0) << QByteArray(6, '\0');
        QTest::newRow("all 48 bits") << quint64(0xFFFFFFFFFFFFull) << quint64(0xFFFFFFFFFFFFull)
                                     << QByteArray(6, char(0xFF));
        // The top 16 bits are dropped: 0xABCD123456789A0B keeps 0x123456789A0B, stored low byte
        // first, so b[0] is 0x0B and b[5] is 0x12.
        QTest::newRow("high bits set") << quint64(0xABCD123456789A0Bull) << quint64(0x123456789A0Bull)
                                       << QByteArray::fromHex("0b9a78563412");
    }

    void addressesAsNumbers()
    {
        QFETCH(quint64, value);
        QFETCH(quint64, low48);
        QFETCH(QByteArray, bytes);
        BDADDR address;
        // Prefilling with 0x5A makes any byte that u642ba leaves unwritten show in the comparison.
        std::memset(&address, 0x5A, sizeof address);
        u642ba(value, &address);
        QCOMPARE(Bytes(address), bytes);
        QCOMPARE(quint64(ba2u64(&address)), low48);
    }

    void addressesInObjectPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("bytes");
        // A refused path must leave the prefilled address as it was, so every failing row expects
        // these bytes.
        const QByteArray untouched(6, char(0x5A));
        const QByteArray disto = QByteArray::fromHex("ffeeddccbbaa");
        QTest::newRow("device") << QByteArray("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF") << 0 << disto;
        QTest::newRow("characteristic below it")
            << QByteArray("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF/service000c/char000d") << 0 << disto;
        // Lower-case hex digits are accepted, and the adapter number does not matter: hci3 parses
        // just like hci0.
        QTest::newRow("lower-case digits, another adapter")
            << QByteArray("/org/bluez/hci3/dev_aa_bb_cc_dd_ee_0f") << 0 << QByteArray::fromHex("0feeddccbbaa");
        QTest::newRow("too short") << QByteArray("/org/bluez/hci0/dev_AA_BB_CC") << -1 << untouched;
        QTest::newRow("empty") << QByteArray("") << -1 << untouched;
        QTest::newRow("the adapter") << QByteArray("/org/bluez/hci0") << -1 << untouched;
        QTest::newRow("not a device")
            << QByteArray("/org/freedesktop/hci0/dev_AA_BB_CC_DD_EE_FF") << -1 << untouched;
        QTest::newRow("not below dev_") << QByteArray("/org/bluez/hci0/xyz_AA_BB_CC_DD_EE_FF") << -1 << untouched;
        QTest::newRow("address not hexadecimal")
            << QByteArray("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FG") << -1 << untouched;
        // A seventh hex digit after the last pair is refused rather than ignored.
        QTest::newRow("address runs on") << QByteArray("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF0") << -1 << untouched;
    }

    void addressesInObjectPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, result);
        QFETCH(QByteArray, bytes);
        BDADDR address;
        std::memset(&address, 0x5A, sizeof address);
        QCOMPARE(bluezURL2BDADDR(path.constData(), &address), result);
        QCOMPARE(Bytes(address), bytes);
    }

    void advertisingData_data()
    {
        QTest::addColumn<QByteArray>("advertising");
        QTest::addColumn<QByteArray>("nameBefore");
        QTest::addColumn<QList<int>>("lengthsAndTypes");
        QTest::addColumn<QByteArray>("name");

        // A flags structure of one data byte: length 2, type 0x01.
        const QByteArray flags = Structure(0x01, QByteArray(1, char(0x06)));
        const QByteArray shortened = Structure(0x08, "DIST");
        const QByteArray complete = Structure(0x09, "DISTO D2");
        // lengthsAndTypes pairs each item's length with its type, in walk order; name is the
        // record's name once the walk is done.
        QTest::newRow("flags, shortened, complete")
            << flags + shortened + complete << QByteArray() << QList<int>{2, 1, 5, 8, 9, 9} << QByteArray("DISTO D2");
        QTest::newRow("complete, then shortened")
            << complete + shortened << QByteArray() << QList<int>{9, 9, 5, 8} << QByteArray("DISTO D2");
        // A shortened name (type 8) is copied only when no name is known, so the stored "DISTO X3"
        // stays.
        QTest::newRow("a shortened name leaves a known name")
            << shortened << QByteArray("DISTO X3") << QList<int>{5, 8} << QByteArray("DISTO X3");
        QTest::newRow("a complete name replaces a longer one")
            << Structure(0x09, "D2") << QByteArray("DISTO X3 long name") << QList<int>{3, 9} << QByteArray("D2");
        QTest::newRow("a NUL inside the name ends it")
            << Structure(0x09, QByteArray("D2\0zz", 5)) << QByteArray() << QList<int>{6, 9} << QByteArray("D2");
        // The zero length byte ends the walk, so the complete name after it is never reached and
        // the name stays empty.
        QTest::newRow("a length of 0 stops") << flags + QByteArray(1, '\0') + complete << QByteArray()
                                             << QList<int>{2, 1} << QByteArray();
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QList<int>{} << QByteArray();
        // 58 bytes of filler, then a name claiming 200 bytes: only the two that are there.
        QTest::newRow("a length past the end")
            << Structure(0xFF, QByteArray(56, 'f')) + QByteArray(1, char(200)) + char(0x09) + "AB" << QByteArray()
            << QList<int>{57, 0xFF, 3, 9} << QByteArray("AB");
        // The filler structure is 61 bytes, so the length byte 5 sits in the 62nd and last byte
        // with no type after it, and it yields no item.
        QTest::newRow("the last byte a length")
            << Structure(0xFF, QByteArray(59, 'f')) + QByteArray(1, char(5)) << QByteArray() << QList<int>{60, 0xFF}
            << QByteArray();
        // Length byte, type and 60 name bytes fill all 62 bytes, and the 60-byte name must still
        // end inside the name field.
        QTest::newRow("a name as long as the data")
            << Structure(0x09, QByteArray(60, 'N')) << QByteArray() << QList<int>{61, 9} << QByteArray(60, 'N');
    }

    void advertisingData()
    {
        QFETCH(QByteArray, advertising);
        QFETCH(QByteArray, nameBefore);
        QFETCH(QList<int>, lengthsAndTypes);
        QFETCH(QByteArray, name);

        RangefinderDeviceRecord record = Record(advertising, nameBefore);
        AdvertisingItem items[8];
        std::memset(items, 0, sizeof items);
        // A capacity of 8 is above the largest expected count in the rows, three items, so no row
        // is cut short.
        const unsigned count = parseAdInfo(&record, items, 8);
        QList<int> found;
        for (unsigned i = 0; i < count; ++i) {
            found << items[i].length << items[i].type;
            // Every item's data lies inside the record's advertising data.
            QVERIFY(items[i].data >= record.advertisingData);
            QVERIFY(items[i].data + items[i].length - 1 <= record.advertisingData + sizeof record.advertisingData);
        }
        QCOMPARE(found, lengthsAndTypes);
        // The name must end inside its field even though the field was prefilled with 'x'.
        QVERIFY(std::memchr(record.name, '\0', sizeof record.name) != nullptr);
        QCOMPARE(QByteArray(record.name), name);

        // Without an item array, or with a small one, the name comes out the same.
        RangefinderDeviceRecord again = Record(advertising, nameBefore);
        // With no item array the walk still runs and sets the name, but reports 0 items.
        QCOMPARE(parseAdInfo(&again, nullptr, 8), 0u);
        QCOMPARE(QByteArray(again.name), name);
        again = Record(advertising, nameBefore);
        // A capacity of 1 caps the count at one item, yet the name comes from the whole walk, so a
        // name in a later structure is still copied.
        QCOMPARE(parseAdInfo(&again, items, 1), count > 0 ? 1u : 0u);
        QCOMPARE(QByteArray(again.name), name);
    }

    void distoNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("accepted");
        // The check is case-sensitive and needs only the prefix "DISTO": "DISTO" alone passes,
        // while "Disto D2" and "DIST" fail.
        QTest::newRow("DISTO D2") << QByteArray("DISTO D2") << 1;
        QTest::newRow("DISTO alone") << QByteArray("DISTO") << 1;
        QTest::newRow("Disto D2") << QByteArray("Disto D2") << 0;
        QTest::newRow("DIST") << QByteArray("DIST") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("Phone") << QByteArray("Phone") << 0;
    }

    void distoNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, accepted);
        const RangefinderDeviceRecord record = Record(QByteArray(), name);
        QCOMPARE(checkLeicaDisto(&record), accepted);
        // The operations table's check must agree with checkLeicaDisto for every row.
        QCOMPARE(leicaDistoOperations->check(&record), accepted);
    }

    void errorsGoToTheHandler()
    {
        errors.clear();
        // gHandlers is global; resetting it keeps handlers from other tests out of this one.
        gHandlers = RangefinderHandlers{};
        gHandlers.logError = RecordError;
        // A null error reports nothing and returns 0; a real error returns 1 and reaches the
        // handler with a null origin, severity 1 and the error's message.
        QCOMPARE(logerr(nullptr), 0);
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "org.bluez.Error.Failed: no route");
        QCOMPARE(logerr(error), 1);
        QCOMPARE(errors, QStringList{QStringLiteral("null 1 org.bluez.Error.Failed: no route")});
        g_error_free(error);

        // With no handler installed logerr still returns 1, and the list keeps only its earlier
        // entry.
        gHandlers.logError = nullptr;
        error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "unheard");
        QCOMPARE(logerr(error), 1);
        g_error_free(error);
        QCOMPARE(errors.size(), 1);
    }

    // An adapter index outside 0 to 9 names no adapter: refused before anything changes,
    // and before any bus is reached.
    void anAdapterIndexBeyondNineIsRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("10") << 10;
        QTest::newRow("-1") << -1;
        QTest::newRow("255") << 255;
    }

    void anAdapterIndexBeyondNineIsRefused()
    {
        QFETCH(int, index);
        errors.clear();
        gHandlers = RangefinderHandlers{};
        RangefinderHandlers handlers{};
        handlers.logError = RecordError;
        // A null context is passed; the tests expect the index check to come before any use of it
        // or of the bus.
        registerApplication(nullptr, leicaDistoOperations, &handlers, 5, index);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("null 1 ")), qPrintable(errors.first()));
        // The refusal message must name the rejected index.
        QVERIFY(errors.first().contains(QString::number(index)));
        // The object path prefix keeps its hci0 value, the given handlers are not installed and no
        // D-Bus connection is made.
        QCOMPARE(QByteArray(gObjectPathPrefix), QByteArray("/org/bluez/hci0"));
        QVERIFY(gHandlers.logError == nullptr);
        QVERIFY(gDbusConnection == nullptr);
    }
};

TARVELL_TEST_MAIN(TestBtRangefinder)
#include "tst_btrangefinder.moc"

/*
 * Qt Test cases for the display texts that describe Bluetooth devices, GATT services and
 * characteristics. Static formatters for UUIDs, service types, values and permissions are checked
 * row by row. One case builds a real service in a local peripheral GATT database and checks the
 * wrapped descriptions together. It also checks that deleting a service description destroys the
 * service.
 */
#include "BluetoothCharacteristicInfo.h"
#include "BluetoothDeviceInfo.h"
#include "BluetoothServiceInfo.h"
#include "ExceptionCodes.h"
#include "TarvellTest.h"

#include <QBluetoothAddress>
#include <QLowEnergyCharacteristicData>
#include <QLowEnergyController>
#include <QLowEnergyDescriptorData>
#include <QLowEnergyServiceData>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

class TestBluetoothDescriptions : public QObject
{
    Q_OBJECT

private slots:
    // The kind flag set on the description survives SetDevice. SetDevice swaps the underlying
    // device, updates the address and name, and emits DeviceChanged once. The two kind setters are
    // exclusive, each clearing the other.
    void deviceInfoKeepsKindAcrossDeviceChanges()
    {
        const QBluetoothDeviceInfo disto(QBluetoothAddress("00:11:22:33:44:55"), "DISTO D2 123456", 0);
        BluetoothDeviceInfo info(disto);
        QCOMPARE(info.GetAddress(), QString("00:11:22:33:44:55"));
        QCOMPARE(info.GetName(), QString("DISTO D2 123456"));
        QCOMPARE(info.GetDevice().address(), disto.address());
        QVERIFY(!info.IsLeica());
        QVERIFY(!info.IsTruPulse());

        info.SetAsLeica();
        QVERIFY(info.IsLeica());
        QVERIFY(!info.IsTruPulse());

        QSignalSpy changed(&info, &BluetoothDeviceInfo::DeviceChanged);
        info.SetDevice(QBluetoothDeviceInfo(QBluetoothAddress("00:1B:35:01:02:03"), "TP200 00-1B-35-01-02-03", 0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(info.GetAddress(), QString("00:1B:35:01:02:03"));
        QCOMPARE(info.GetName(), QString("TP200 00-1B-35-01-02-03"));
        QVERIFY(info.IsLeica());

        info.SetAsTruPulse();
        QVERIFY(info.IsTruPulse());
        QVERIFY(!info.IsLeica());

        // A default-constructed description has no name and neither kind.
        BluetoothDeviceInfo empty;
        QVERIFY(empty.GetName().isEmpty());
        QVERIFY(!empty.IsLeica());
        QVERIFY(!empty.IsTruPulse());
    }

    // 16- and 32-bit UUIDs become 0x plus lower-case hex without leading zeros, and a 32-bit value
    // that fits in 16 bits prints in its short form. 128-bit UUIDs become lower-case text without
    // braces, and the null UUID prints as all zeros.
    void uuidText_data()
    {
        QTest::addColumn<QBluetoothUuid>("uuid");
        QTest::addColumn<QString>("text");
        QTest::newRow("16-bit battery service") << QBluetoothUuid(quint16(0x180F)) << "0x180f";
        QTest::newRow("16-bit without leading zeros") << QBluetoothUuid(quint16(0x0001)) << "0x1";
        QTest::newRow("16-bit user description") << QBluetoothUuid(QBluetoothUuid::CharacteristicUserDescription)
                                                 << "0x2901";
        QTest::newRow("16-bit value given as 32 bits") << QBluetoothUuid(quint32(0x2A37)) << "0x2a37";
        QTest::newRow("32-bit") << QBluetoothUuid(quint32(0x12AB34CD)) << "0x12ab34cd";
        QTest::newRow("rangefinder measurement service")
            << QBluetoothUuid(QString("3ab10100-f831-4395-b29d-570977d5bf94"))
            << "3ab10100-f831-4395-b29d-570977d5bf94";
        QTest::newRow("128-bit in braces and upper case")
            << QBluetoothUuid(QString("{3AB10101-F831-4395-B29D-570977D5BF94}"))
            << "3ab10101-f831-4395-b29d-570977d5bf94";
        QTest::newRow("null") << QBluetoothUuid() << "00000000-0000-0000-0000-000000000000";
    }

    void uuidText()
    {
        QFETCH(QBluetoothUuid, uuid);
        QFETCH(QString, text);
        QCOMPARE(BluetoothServiceInfo::UuidText(uuid), text);
    }

    // The type text comes from two flags. PrimaryService gives primary and its absence gives
    // secondary, while IncludedService appends included. For example, flags 0 give <secondary>.
    void serviceTypeText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("primary") << int(QLowEnergyService::PrimaryService) << "<primary>";
        QTest::newRow("primary included")
            << int(QLowEnergyService::PrimaryService | QLowEnergyService::IncludedService) << "<primary included>";
        QTest::newRow("secondary") << 0 << "<secondary>";
        QTest::newRow("secondary included") << int(QLowEnergyService::IncludedService) << "<secondary included>";
    }

    void serviceTypeText()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(BluetoothServiceInfo::TypeText(QLowEnergyService::ServiceTypes(type)), text);
    }

    void serviceInfoWithoutService()
    {
        bool threw = false;
        try {
            // Constructing from a null service throws the ExceptionCodes value itself, which the
            // catch compares with ExceptionCodeBadArgument.
            BluetoothServiceInfo info(nullptr);
        } catch (ExceptionCodes code) {
            threw = code == ExceptionCodeBadArgument;
        }
        QVERIFY(threw);

        // The default constructor gives a description with no service, and all of its texts are
        // empty.
        BluetoothServiceInfo empty;
        QVERIFY(!empty.Service());
        QCOMPARE(empty.GetUuid(), QString());
        QCOMPARE(empty.GetName(), QString());
        QCOMPARE(empty.GetType(), QString());
    }

    // A service and its characteristics as the toolkit hands them out, built in a local
    // GATT database (no adapter needed): the texts of the Bluetooth screen, and the
    // service living exactly as long as its description.
    void descriptionsOfARealService()
    {
        // createPeripheral builds a local controller in the peripheral role. The unique_ptr
        // deletes it at the end of the test, after the service checks.
        std::unique_ptr<QLowEnergyController> gatt(QLowEnergyController::createPeripheral());
        QLowEnergyCharacteristicData level;
        level.setUuid(QBluetoothUuid(QBluetoothUuid::BatteryLevel));
        level.setProperties(QLowEnergyCharacteristic::Read | QLowEnergyCharacteristic::Notify);
        // This one-byte value appears below both as its text and as its hex, 64.
        level.setValue(QByteArray("d"));
        QLowEnergyCharacteristicData described;
        described.setUuid(QBluetoothUuid(QString("3ab10101-f831-4395-b29d-570977d5bf94")));
        described.setProperties(QLowEnergyCharacteristic::Indicate);
        // The user-description descriptor supplies the name that is checked later, since this
        // characteristic has no standard name.
        described.addDescriptor(
            QLowEnergyDescriptorData(QBluetoothUuid::CharacteristicUserDescription, QByteArray("Distance")));
        QLowEnergyCharacteristicData anonymous;
        anonymous.setUuid(QBluetoothUuid(QString("3ab10102-f831-4395-b29d-570977d5bf94")));
        anonymous.setProperties(QLowEnergyCharacteristic::Write);
        QLowEnergyServiceData data;
        data.setType(QLowEnergyServiceData::ServiceTypePrimary);
        data.setUuid(QBluetoothUuid(QBluetoothUuid::BatteryService));
        data.addCharacteristic(level);
        data.addCharacteristic(described);
        data.addCharacteristic(anonymous);
        // The controller is the service's parent, and QPointer lets the test see when the service
        // object is destroyed.
        QPointer<QLowEnergyService> service = gatt->addService(data, gatt.get());
        QVERIFY(service);

        // Created with new because deleting the description at the end is what the final check
        // observes.
        auto* info = new BluetoothServiceInfo(service);
        QCOMPARE(info->Service(), service.data());
        QCOMPARE(info->GetUuid(), QString("0x180f"));
        QCOMPARE(info->GetName(), QString("Battery Service"));
        QCOMPARE(info->GetType(), QString("<primary>"));

        // The indices below assume the order in which the characteristics were added.
        const QList<QLowEnergyCharacteristic> characteristics = service->characteristics();
        QCOMPARE(characteristics.size(), 3);
        const BluetoothCharacteristicInfo levelInfo(characteristics.at(0));
        QCOMPARE(levelInfo.GetUuid(), QString("0x2a19"));
        QCOMPARE(levelInfo.GetName(), QString("Battery Level"));
        // A value text is the bytes as text, a newline, then their lower-case hex.
        QCOMPARE(levelInfo.GetValue(), QString("d\n64"));
        QCOMPARE(levelInfo.GetPermission(), QString("(  Read Notify )"));
        // The local database assigns the handle, so the expected text is built from it rather than
        // fixed.
        QCOMPARE(levelInfo.GetHandle(), QStringLiteral("0x") + QString::number(characteristics.at(0).handle(), 16));
        // Without a name of its own a characteristic is called by its user description.
        const BluetoothCharacteristicInfo describedInfo(characteristics.at(1));
        QCOMPARE(describedInfo.GetUuid(), QString("3ab10101-f831-4395-b29d-570977d5bf94"));
        QCOMPARE(describedInfo.GetName(), QString("Distance"));
        // With neither a known name nor a user description, the name falls back to Unknown.
        QCOMPARE(BluetoothCharacteristicInfo(characteristics.at(2)).GetName(), QString("Unknown"));

        // The description owns its service.
        delete info;
        // Deleting the description destroyed the service, so the QPointer is now null.
        QVERIFY(!service);
    }

    void characteristicTextsWithoutCharacteristic()
    {
        // A description with no characteristic still yields fixed placeholder texts.
        BluetoothCharacteristicInfo info;
        QCOMPARE(info.GetName(), QString("Unknown"));
        QCOMPARE(info.GetValue(), QString("<none>"));
        QCOMPARE(info.GetHandle(), QString("0x0"));
        QCOMPARE(info.GetPermission(), QString("(  )"));
        QCOMPARE(info.GetUuid(), QString("00000000-0000-0000-0000-000000000000"));

        QSignalSpy changed(&info, &BluetoothCharacteristicInfo::CharacteristicChanged);
        // Setting an invalid characteristic still emits CharacteristicChanged exactly once.
        info.SetCharacteristic(QLowEnergyCharacteristic());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!info.GetCharacteristic().isValid());
    }

    // The text part stops at the first NUL byte, while the hex covers every byte. For example, AB
    // NUL CD gives AB followed by 4142004344, and a leading NUL leaves the text part empty.
    void valueText_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << "<none>";
        QTest::newRow("text") << QByteArray("1.234") << "1.234\n312e323334";
        QTest::newRow("text ends at NUL") << QByteArray("AB\0CD", 5) << "AB\n4142004344";
        QTest::newRow("leading NUL") << QByteArray("\0x", 2) << "\n0078";
        // A multi-byte UTF-8 sequence is decoded as one character in the text part, while the hex
        // still lists each byte.
        QTest::newRow("UTF-8") << QByteArray("12\xc2\xb0") << QString::fromUtf8("12\xc2\xb0") + "\n3132c2b0";
        // Bytes that are not valid UTF-8 are expected exactly as QString::fromUtf8 decodes them,
        // and the hex stays lower case.
        QTest::newRow("binary in lower case") << QByteArray("\x02\xFE\xAB", 3)
                                              << QString::fromUtf8("\x02\xFE\xAB", 3) + "\n02feab";
    }

    void valueText()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(BluetoothCharacteristicInfo::ValueText(value), text);
    }

    // Names appear in a fixed order, not in the order the flags are combined. Broadcasting ORed
    // before Read still prints after Read, and the three write forms print as Write WriteNoResp
    // WriteSigned.
    void permissionText_data()
    {
        using C = QLowEnergyCharacteristic;
        QTest::addColumn<int>("properties");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "(  )";
        QTest::newRow("read") << int(C::Read) << "(  Read )";
        QTest::newRow("read and notify") << int(C::Read | C::Notify) << "(  Read Notify )";
        QTest::newRow("broadcast after read")
            << int(C::Broadcasting | C::Read) << "(  Read Broadcast )";
        QTest::newRow("write forms") << int(C::WriteSigned | C::WriteNoResponse | C::Write)
                                     << "(  Write WriteNoResp WriteSigned )";
        // 0xFF sets all eight property bits, so all eight names appear.
        QTest::newRow("all") << 0xFF
                             << "(  Read Write Notify Indicate ExtendedProperty Broadcast WriteNoResp WriteSigned )";
    }

    void permissionText()
    {
        QFETCH(int, properties);
        QFETCH(QString, text);
        QCOMPARE(BluetoothCharacteristicInfo::PermissionText(QLowEnergyCharacteristic::PropertyTypes(properties)),
                 text);
    }
};

TARVELL_TEST_MAIN(TestBluetoothDescriptions)
#include "tst_bluetoothdescriptions.moc"

/*
 * Exercises the Bluetooth scanner and controller on a host without an adapter, and the parts that
 * need no radio at all. Those parts are how advertised names become Leica or TruPulse entries, and
 * how serial bytes become lines. Each slot builds its own BluetoothScanner or BluetoothController
 * and drives it by direct calls such as AddDevice, ReadLines, ScanServices, SocketTimeout and
 * Tick. It watches the signals through QSignalSpy and the debug output through DebugCapture. Slots
 * that need the adapter to be absent skip themselves through HasAdapter. SerialFeed plays the
 * serial channel and hands over only what Arrive has queued.
 */
#include "BluetoothController.h"
#include "BluetoothDeviceInfo.h"
#include "BluetoothModeSetting.h"
#include "BluetoothScanner.h"
#include "DebugCapture.h"
#include "FakeApplicationModel.h"
#include "Height.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QElapsedTimer>
#include <QIODevice>
#include <QSignalSpy>

namespace
{
// Only data: every classification row adds its device under kDistoAddress whatever its name, so a
// kind can come from the name alone.
const QString kDistoAddress = QStringLiteral("00:11:22:33:44:55");
const QString kTruPulseAddress = QStringLiteral("00:1B:35:01:02:03");

// Builds the advertisement the scanner is given, with a class-of-device value of 0, so only the
// name and the address are in play.
QBluetoothDeviceInfo Device(const QString& name, const QString& address)
{
    return QBluetoothDeviceInfo(QBluetoothAddress(address), name, 0);
}

// The serial channel of a TruPulse: bytes arrive in pieces, as over the radio.
class SerialFeed : public QIODevice
{
public:
    // The device is open from construction, so the scanner can read it at once. It is unbuffered,
    // so QIODevice keeps no read buffer of its own and each read reaches readData.
    SerialFeed() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    // Queues bytes without emitting readyRead; the tests call ReadLines themselves after each
    // piece.
    void Arrive(const QByteArray& bytes) { m_pending.append(bytes); }

    bool isSequential() const override { return true; }
    // Adds whatever QIODevice itself holds, so both overrides stay correct should anything sit in
    // its buffer.
    qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return m_pending.contains('\n') || QIODevice::canReadLine(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Hands over at most maxSize bytes from the front of the queue and drops them, so a line
        // split over reads comes out in order. An empty queue returns 0, which QIODevice reads as
        // no data yet, not as an error.
        const int count = int(qMin<qint64>(maxSize, m_pending.size()));
        memcpy(data, m_pending.constData(), size_t(count));
        m_pending.remove(0, count);
        return count;
    }
    // Returning -1 fails every write; the feed only carries bytes toward the scanner.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

bool HasAdapter()
{
    // A default QBluetoothLocalDevice is valid only when the host has a local adapter.
    return QBluetoothLocalDevice().isValid();
}
}

class TestBluetoothScanner : public QObject
{
    Q_OBJECT

private slots:
    // The instrument must start and run without a Bluetooth adapter: a discovery
    // fails at once, reports an empty result and blocks nothing.
    void discoveryWithoutAdapterReportsNothing()
    {
        if (HasAdapter())
            QSKIP("This machine has a Bluetooth adapter");

        QElapsedTimer elapsed;
        elapsed.start();
        BluetoothScanner scanner;
        QSignalSpy updated(&scanner, &IBluetoothScanner::DevicesUpdated);
        QSignalSpy finished(&scanner, &IBluetoothScanner::ScanFinished);

        // The wait allows up to 2 s for the one DevicesUpdated. The further 200 ms gives a second,
        // late emission the chance to show in the counts below.
        scanner.StartDeviceDiscovery();
        QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 1, 2000);
        QTest::qWait(200);

        QCOMPARE(updated.count(), 1);
        // The failure ends in the empty update alone; no ScanFinished follows it.
        QCOMPARE(finished.count(), 0);
        QVERIFY(scanner.DeviceInfoList()->isEmpty());
        QVERIFY(!scanner.HasConnection());
        QVERIFY(elapsed.elapsed() < 5000);
    }

    void controllerWithoutAdapterKeepsTrying()
    {
        if (HasAdapter())
            QSKIP("This machine has a Bluetooth adapter");

        PreferencesModel preferences;
        // Central mode is chosen before the controller is built. Construct is handed the fake
        // application model, so the preferences and the height it points to are declared first and
        // outlive the controller.
        preferences.GetBluetoothModeSetting()->SetCurrentValue(
            BluetoothModeSetting::GetSettingByMode(BluetoothModeType::Central));
        Height height(0.0, HeightSource::Unknown);
        FakeApplicationModel app;
        app.preferencesModel = &preferences;
        app.height = &height;

        BluetoothController controller;
        controller.Construct(&app);
        DebugCapture debug;
        for (int tick = 0; tick < 3; ++tick)
            controller.Tick();
        // Every tick finds the last scan over and starts the next one.
        QCOMPARE(debug.Count(QStringLiteral("Restarting device discovery")), 3);
        QCOMPARE(controller.GetDeviceList()->DeviceCount(), 0);
        QVERIFY(!controller.IsConnectionPending());
        controller.Shutdown();
    }

    void classifiesAdvertisedDevices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("kinds");

        // The match on DISTO respects case: "disto 5" yields no entry. "DISTO TP200" yields two
        // entries, the Leica one before the TruPulse one. An empty name or an unknown one yields
        // none.
        QTest::newRow("DISTO inside the name") << "Leica X-DISTO 12" << QList<int>{BluetoothRangefinderTypeLeica};
        QTest::newRow("DISTO lower case") << "disto 5" << QList<int>{};
        QTest::newRow("TruPulse model") << "TP200-1" << QList<int>{BluetoothRangefinderTypeTruPulse};
        // A name holding 00-1B-35 counts as TruPulse even though the address used is
        // kDistoAddress.
        QTest::newRow("TruPulse vendor prefix") << "Laser 00-1B-35-AA" << QList<int>{BluetoothRangefinderTypeTruPulse};
        QTest::newRow("both") << "DISTO TP200" << QList<int>{BluetoothRangefinderTypeLeica, BluetoothRangefinderTypeTruPulse};
        QTest::newRow("other device") << "Headset" << QList<int>{};
        QTest::newRow("no name") << "" << QList<int>{};
    }

    void classifiesAdvertisedDevices()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, kinds);

        BluetoothScanner scanner;
        QSignalSpy updated(&scanner, &IBluetoothScanner::DevicesUpdated);
        // AddDevice is called directly, as for one advertisement; it must not emit DevicesUpdated,
        // which the last comparison checks.
        scanner.AddDevice(Device(name, kDistoAddress));

        QList<int> found;
        for (const BluetoothDeviceInfo* device : *scanner.DeviceInfoList()) {
            QCOMPARE(device->GetName(), name);
            QCOMPARE(device->GetAddress(), kDistoAddress);
            // Each entry is reduced to its kind, and an entry that is not Leica is counted as
            // TruPulse.
            found.append(device->IsLeica() ? BluetoothRangefinderTypeLeica : BluetoothRangefinderTypeTruPulse);
        }
        QCOMPARE(found, kinds);
        QCOMPARE(updated.count(), 0);
    }

    void secondAdvertisementOfANameIsIgnored()
    {
        BluetoothScanner scanner;
        // The same name from a second address is dropped and the first address kept, so the list
        // is keyed by name, not address.
        scanner.AddDevice(Device(QStringLiteral("DISTO D2 1"), kDistoAddress));
        scanner.AddDevice(Device(QStringLiteral("DISTO D2 1"), QStringLiteral("00:11:22:33:44:66")));
        QCOMPARE(scanner.DeviceInfoList()->size(), 1);
        QCOMPARE(scanner.DeviceInfoList()->first()->GetAddress(), kDistoAddress);
    }

    void serialLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("lines");

        const QByteArray sentence("$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*56");
        QTest::newRow("one sentence") << QList<QByteArray>{sentence + "\r\n"} << QStringList{QString::fromLatin1(sentence)};
        QTest::newRow("two in one piece") << QList<QByteArray>{"1234567\n" + sentence + "\n"}
                                          << QStringList{QStringLiteral("1234567"), QString::fromLatin1(sentence)};
        // Cut after 12 bytes, the line end only in the second piece: the first ReadLines emits
        // nothing, and its bytes are kept to join the rest.
        QTest::newRow("split over pieces") << QList<QByteArray>{sentence.left(12), sentence.mid(12) + "\r\n"}
                                           << QStringList{QString::fromLatin1(sentence)};
        // Lines under seven characters after trimming are dropped: "123456" is six, while
        // "1234567" is seven and passes. Spaces, tabs and the carriage return are trimmed before
        // the count, as the next two rows show.
        QTest::newRow("six bytes dropped") << QList<QByteArray>{"123456\r\n"} << QStringList{};
        QTest::newRow("seven after trimming") << QList<QByteArray>{"  \t1234567 \r\n"} << QStringList{QStringLiteral("1234567")};
        QTest::newRow("six after trimming") << QList<QByteArray>{"   123456   \n"} << QStringList{};
        // Without a newline the bytes wait, and nothing is emitted.
        QTest::newRow("no line end yet") << QList<QByteArray>{sentence} << QStringList{};
        // 2000 bytes with no line end are discarded rather than kept. The sentence in the next
        // piece still comes out alone, not joined to them.
        QTest::newRow("runaway bytes dropped, next line read")
            << QList<QByteArray>{QByteArray(2000, 'x'), sentence + "\n"} << QStringList{QString::fromLatin1(sentence)};
        // The bytes are decoded as UTF-8, so the two-byte sequence becomes the single character
        // U+00B1.
        QTest::newRow("UTF-8 decoded") << QList<QByteArray>{"Distanz 3 m \xc2\xb1 1\n"}
                                       << QStringList{QStringLiteral("Distanz 3 m \u00b1 1")};
    }

    void serialLines()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, lines);

        BluetoothScanner scanner;
        QStringList received;
        // Lines are collected in emission order, so the comparison also catches a line emitted
        // twice.
        connect(&scanner, &IBluetoothScanner::MessageReceived, this, [&](const QString& line) { received.append(line); });
        SerialFeed feed;
        for (const QByteArray& piece : pieces) {
            feed.Arrive(piece);
            // ReadLines runs after every piece, as on each readyRead, so a partial line must
            // survive between calls.
            scanner.ReadLines(&feed);
        }
        QCOMPARE(received, lines);
    }

    void unlistedAddressWithoutCurrentDevice()
    {
        BluetoothScanner scanner;
        QSignalSpy services(&scanner, &IBluetoothScanner::ServicesUpdated);
        DebugCapture debug;
        // The address is not in the scanner's list and no device is current, so the call only logs
        // and starts nothing.
        scanner.ScanServices(kDistoAddress);
        QCOMPARE(debug.Count(QStringLiteral("Not a valid device")), 1);
        QCOMPARE(services.count(), 0);
        QVERIFY(!scanner.HasConnection());
    }

    void distoWithoutAdapter()
    {
        if (HasAdapter())
            QSKIP("This machine has a Bluetooth adapter");

        BluetoothScanner scanner;
        QSignalSpy errors(&scanner, &IBluetoothScanner::ScannerError);
        QSignalSpy disconnected(&scanner, &IBluetoothScanner::Disconnected);
        QSignalSpy services(&scanner, &IBluetoothScanner::ServicesUpdated);
        scanner.AddDevice(Device(QStringLiteral("DISTO D2 1"), kDistoAddress));

        // On a listed DISTO, ScanServices emits ServicesUpdated before it returns and holds a
        // connection. Without an adapter, that connection's failure arrives later through the
        // event loop as one ScannerError.
        scanner.ScanServices(kDistoAddress);
        QCOMPARE(services.count(), 1);
        QVERIFY(scanner.HasConnection());
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 2000);

        // The controller is unconnected: the disconnection is reported at once.
        scanner.DisconnectFromDevice();
        QCOMPARE(disconnected.count(), 1);

        // Running the pending deferred deletions after CloseConnections shows that tearing the
        // connection down emits no second Disconnected.
        scanner.CloseConnections();
        QVERIFY(!scanner.HasConnection());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(disconnected.count(), 1);
    }

    // A TruPulse that does not take the serial connection within 10 s is given up, and
    // the controller hears of it, also when the request failed on its own before.
    void truPulseSocketTimeoutWithoutAdapter()
    {
        if (HasAdapter())
            QSKIP("This machine has a Bluetooth adapter");

        BluetoothScanner scanner;
        QSignalSpy errors(&scanner, &IBluetoothScanner::ScannerError);
        QSignalSpy connected(&scanner, &IBluetoothScanner::SocketConnected);
        scanner.AddDevice(Device(QStringLiteral("TP200-1"), kTruPulseAddress));

        scanner.ScanServices(kTruPulseAddress);
        QVERIFY(scanner.HasConnection());
        QCOMPARE(errors.count(), 0);

        // Called directly instead of waiting out the 10 s.
        scanner.SocketTimeout();
        // One ScannerError, the connection dropped, and no SocketConnected at any point.
        QCOMPARE(errors.count(), 1);
        QVERIFY(!scanner.HasConnection());
        QCOMPARE(connected.count(), 0);
        // Pending deferred deletions run here, before the second attempt.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A new attempt gets a new socket.
        scanner.ScanServices(kTruPulseAddress);
        QVERIFY(scanner.HasConnection());
    }
};

TARVELL_TEST_MAIN(TestBluetoothScanner)
#include "tst_bluetoothscanner.moc"

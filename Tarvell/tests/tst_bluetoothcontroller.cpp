#include "BluetoothCharacteristicInfo.h"
#include "BluetoothController.h"
#include "BluetoothDeviceInfo.h"
#include "BluetoothModeSetting.h"
#include "BluetoothServiceInfo.h"
#include "DebugCapture.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Height.h"
#include "IBluetoothScanner.h"
#include "IModelObserver.h"
#include "RecordingViewManager.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyCharacteristicData>
#include <QLowEnergyController>
#include <QLowEnergyDescriptorData>
#include <QLowEnergyServiceData>

#include <tuple>

namespace
{
// The Bluetooth radio as the controller sees it: it records every command, answers a
// disconnection at once (unless told to stay silent), and lets the test announce
// devices, lists and connection events.
class FakeBluetoothScanner : public IBluetoothScanner
{
    Q_OBJECT

public:
    // Deletes every info object the three lists hold, including those the tests append directly.
    ~FakeBluetoothScanner() override
    {
        qDeleteAll(devices);
        qDeleteAll(services);
        qDeleteAll(characteristics);
    }

    const QList<BluetoothDeviceInfo*>* DeviceInfoList() const override { return &devices; }
    const QList<BluetoothServiceInfo*>* ServiceInfoList() const override
    {
        // Returning null instead of the list lets missingListsAreLogged reach the controller's
        // null-list error path.
        return servicesMissing ? nullptr : &services;
    }
    const QList<BluetoothCharacteristicInfo*>* CharacteristicInfoList() const override
    {
        return characteristicsMissing ? nullptr : &characteristics;
    }
    bool HasConnection() const override { return hasConnection; }
    // Counts the close and drops the connection flag, so HasConnection reports false afterwards.
    void CloseConnections() override
    {
        ++closed;
        hasConnection = false;
    }

    void StartDeviceDiscovery() override { ++discoveries; }
    // Records the address, and from then on HasConnection reports true until CloseConnections.
    void ScanServices(QString address) override
    {
        scans.append(address);
        hasConnection = true;
    }
    void ConnectToService(QString uuid) override { openedServices.append(uuid); }
    // By default the disconnection is confirmed synchronously, inside the controller's own call.
    // Tests that set answersDisconnect to false leave the controller waiting, as a radio that
    // never answers would.
    void DisconnectFromDevice() override
    {
        ++disconnects;
        if (answersDisconnect)
            emit Disconnected();
    }

    // Builds a device with a zero class of device and tags it as Leica or TruPulse; any other kind
    // is left untagged. It only appends to the list: the controller learns of the device when the
    // test emits DevicesUpdated.
    void Advertise(const QString& name, const QString& address, BluetoothRangefinderType kind)
    {
        auto* device = new BluetoothDeviceInfo(QBluetoothDeviceInfo(QBluetoothAddress(address), name, 0));
        if (kind == BluetoothRangefinderTypeLeica)
            device->SetAsLeica();
        else if (kind == BluetoothRangefinderTypeTruPulse)
            device->SetAsTruPulse();
        devices.append(device);
    }

    // The lists the controller reads through the three getters; tests fill them directly.
    QList<BluetoothDeviceInfo*> devices;
    QList<BluetoothServiceInfo*> services;
    QList<BluetoothCharacteristicInfo*> characteristics;
    bool servicesMissing = false;
    bool characteristicsMissing = false;
    bool hasConnection = false;
    bool answersDisconnect = true;

    // Counts and logs of the commands the controller issued, which tests compare before and after
    // an action.
    int discoveries = 0;
    QStringList scans;
    QStringList openedServices;
    int disconnects = 0;
    int closed = 0;
};

// Lets a test choose the screen the controller sees as current; discovery while a rangefinder is
// connected depends on it.
class FakeViewManager : public RecordingViewManager
{
public:
    void Show() override {}
    TarvellScreen CurrentScreen() override { return screen; }
    TarvellScreen screen = MainMenu;
};

class CountingObserver : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel*) override { ++changes; }
    int changes = 0;
};

// kTruPulseListed is how the device list shows kTruPulseName, as listsRangefinders expects.
// kFeetLine is a TruPulse sentence whose expected height, 10.0584 m, equals 33.0 times 0.3048, so
// the height comes from the distance field before the final F.
const QString kDistoName = QStringLiteral("DISTO D2 123456");
const QString kDistoAddress = QStringLiteral("00:11:22:33:44:55");
const QString kTruPulseName = QStringLiteral("TP200 00-1B-35-01-02-03");
const QString kTruPulseListed = QStringLiteral("TP200 TruPulse-01-02-03");
const QString kTruPulseAddress = QStringLiteral("00:1B:35:01:02:03");
const QString kFeetLine = QStringLiteral("$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*56");

// A controller in Central mode with a fake radio, a clock moved by hand, the real
// preferences and a shared height that starts unknown.
struct Rig
{
    // Members are built in declaration order, so everything the controller is given pointers to
    // exists before it.
    PreferencesModel preferences;
    Height height{0.0, HeightSource::Unknown};
    FakeViewManager views;
    FakeLogManager log;
    FakeApplicationModel app;
    CountingObserver observer;
    // Starts at a nonzero time; tests move it through TickAfter or by adding to it directly.
    qint64 now = 1'000'000;
    FakeBluetoothScanner* scanner = new FakeBluetoothScanner;
    // Declared last, so it is built after the scanner and clock and destroyed before the other
    // members. The lambda reads now on every call, so any change to now is seen at once.
    BluetoothController controller{scanner, [this] { return now; }};

    // The mode is set before Construct, so the controller starts in Central mode. The observer
    // subscribes only after Construct, so anything Construct announces is not counted.
    Rig()
    {
        app.preferencesModel = &preferences;
        app.height = &height;
        app.viewManager = &views;
        app.logManager = &log;
        SetMode(BluetoothModeType::Central);
        controller.Construct(&app);
        controller.SubscribeForChangeNotifications(&observer);
    }
    ~Rig() { controller.UnSubscribeFromChangeNotifications(&observer); }

    // Changes only the preference; the controller acts on the new mode at its next Tick, as the
    // leavingCentralMode tests show.
    void SetMode(BluetoothModeType mode)
    {
        preferences.GetBluetoothModeSetting()->SetCurrentValue(BluetoothModeSetting::GetSettingByMode(mode));
    }

    // Moves the clock on and lets the 1 s tick run once.
    void TickAfter(qint64 ms)
    {
        now += ms;
        controller.Tick();
    }

    // One scan from the tick to its end, finding the given rangefinders.
    void Scan(const QList<std::tuple<QString, QString, BluetoothRangefinderType>>& found)
    {
        // A full interval first lets the controller restart discovery. The advertised devices are
        // then reported and the scan ended, and at scan end the first listed rangefinder is
        // connected if it is the first since Central mode began.
        TickAfter(BluetoothController::TickIntervalMs);
        for (const auto& [name, address, kind] : found)
            scanner->Advertise(name, address, kind);
        emit scanner->DevicesUpdated();
        emit scanner->ScanFinished();
    }

    // The first TruPulse found after entering Central mode, connected.
    void ConnectTruPulse()
    {
        // A TruPulse is connected once its socket connects, with no service or characteristic
        // stage.
        Scan({{kTruPulseName, kTruPulseAddress, BluetoothRangefinderTypeTruPulse}});
        emit scanner->SocketConnected();
    }

    // valid comes back false when no good rangefinder height has been stored, as
    // damagedTruPulseLineStoresNothing checks.
    double RangefinderHeight(bool* valid) const { return height.RangefinderHeight(valid); }
};

// The GATT services of a DISTO as the toolkit holds them: a battery service and the
// measurement service with its distance characteristic, which sends indications. They
// live in a local GATT database, so no adapter and no rangefinder are needed; a
// descriptor written there keeps its value, and the test plays the rangefinder's side
// by emitting the service's own signals. The services belong to the local database
// until a service description takes one over.
struct LocalDisto
{
    // createPeripheral gives a local controller whose addService builds services in memory, so no
    // adapter is touched.
    std::unique_ptr<QLowEnergyController> gatt{QLowEnergyController::createPeripheral()};
    QLowEnergyService* battery = nullptr;
    QLowEnergyService* measurement = nullptr;

    LocalDisto()
    {
        QLowEnergyServiceData batteryData;
        batteryData.setType(QLowEnergyServiceData::ServiceTypePrimary);
        batteryData.setUuid(QBluetoothUuid(QBluetoothUuid::BatteryService));
        // addService can return null; distoMeasurementChannelSetUp checks both pointers before
        // using them.
        battery = gatt->addService(batteryData, gatt.get());

        QLowEnergyCharacteristicData distance;
        distance.setUuid(QBluetoothUuid(BluetoothController::MeasurementCharacteristicUuid));
        distance.setProperties(QLowEnergyCharacteristic::Read | QLowEnergyCharacteristic::Indicate);
        // A four-byte value matches the only length the controller accepts. The configuration
        // descriptor starts at zero, so a later 0200 there can only come from the controller's
        // write.
        distance.setValue(QByteArray(4, '\0'));
        distance.addDescriptor(
            QLowEnergyDescriptorData(QBluetoothUuid::ClientCharacteristicConfiguration, QByteArray(2, '\0')));
        QLowEnergyServiceData measurementData;
        measurementData.setType(QLowEnergyServiceData::ServiceTypePrimary);
        measurementData.setUuid(QBluetoothUuid(BluetoothController::MeasurementServiceUuid));
        measurementData.addCharacteristic(distance);
        measurement = gatt->addService(measurementData, gatt.get());
    }

    QLowEnergyCharacteristic Distance() const
    {
        return measurement->characteristic(QBluetoothUuid(BluetoothController::MeasurementCharacteristicUuid));
    }
    // The Client Characteristic Configuration descriptor is where the controller writes 0200 to
    // switch indications on.
    QLowEnergyDescriptor Configuration() const
    {
        return Distance().descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
    }
};
}

// Declared as metatypes so addColumn and QFETCH can use these enums as column types.
Q_DECLARE_METATYPE(BluetoothRangefinderType)
Q_DECLARE_METATYPE(TarvellScreen)

class TestBluetoothController : public QObject
{
    Q_OBJECT

private slots:
    // The first tick restarts discovery and logs the restart once. A second tick with no scan
    // activity starts nothing, and only after DevicesUpdated does the next tick start discovery
    // again.
    void discoveryRestartsOneTickAfterEachScan()
    {
        Rig rig;
        DebugCapture debug;
        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->discoveries, 1);
        QCOMPARE(debug.Count(QStringLiteral("Restarting device discovery")), 1);

        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->discoveries, 1);

        emit rig.scanner->DevicesUpdated();
        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->discoveries, 2);
    }

    void discoveryWithRangefinderConnected_data()
    {
        // With a rangefinder connected, a tick restarts discovery only while the Bluetooth screen
        // is current.
        QTest::addColumn<TarvellScreen>("screen");
        QTest::addColumn<int>("discoveries");

        QTest::newRow("another screen: left alone") << MainMenu << 0;
        QTest::newRow("Bluetooth screen: list kept fresh") << Bluetooth << 1;
    }

    void discoveryWithRangefinderConnected()
    {
        QFETCH(TarvellScreen, screen);
        QFETCH(int, discoveries);

        Rig rig;
        rig.ConnectTruPulse();
        // Counted from here, since ConnectTruPulse has already run one discovery.
        const int before = rig.scanner->discoveries;
        rig.views.screen = screen;
        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->discoveries - before, discoveries);
    }

    void noDiscoveryWhileConnecting()
    {
        // While the DISTO attempt is pending, no tick restarts discovery, even on the Bluetooth
        // screen where a connected rangefinder would get one.
        Rig rig;
        rig.scanner->answersDisconnect = false;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        QVERIFY(rig.controller.IsConnectionPending());
        const int before = rig.scanner->discoveries;
        rig.views.screen = Bluetooth;
        rig.TickAfter(1000);
        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->discoveries, before);
    }

    void listsRangefinders_data()
    {
        // Serial numbers come from the first run of digits after DISTO: kDistoName gives 2 from
        // D2, and 'Leica X-DISTO 12' gives 12. A DISTO name with no digits, with digits only
        // before DISTO, or with a number too large for int is not listed. TruPulse devices get -1,
        // and a vendor-prefixed name is listed as kTruPulseListed. Other devices are not listed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<BluetoothRangefinderType>("kind");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("listedName");
        QTest::addColumn<int>("serialNumber");

        QTest::newRow("DISTO, first digit run") << kDistoName << BluetoothRangefinderTypeLeica << true << kDistoName << 2;
        QTest::newRow("DISTO inside the name") << "Leica X-DISTO 12" << BluetoothRangefinderTypeLeica << true
                                               << "Leica X-DISTO 12" << 12;
        QTest::newRow("DISTO without digits") << "DISTO" << BluetoothRangefinderTypeLeica << false << "" << 0;
        QTest::newRow("DISTO with leading digits") << "5 DISTO" << BluetoothRangefinderTypeLeica << false << "" << 0;
        QTest::newRow("DISTO number beyond int") << "DISTO 99999999999" << BluetoothRangefinderTypeLeica << false
                                                 << "" << 0;
        QTest::newRow("TruPulse vendor prefix") << kTruPulseName << BluetoothRangefinderTypeTruPulse << true
                                                << kTruPulseListed << -1;
        QTest::newRow("TruPulse model name") << "TP200-1" << BluetoothRangefinderTypeTruPulse << true << "TP200-1"
                                             << -1;
        QTest::newRow("not a rangefinder") << "Phone 7" << BluetoothRangefinderTypeNone << false << "" << 0;
    }

    void listsRangefinders()
    {
        QFETCH(QString, name);
        QFETCH(BluetoothRangefinderType, kind);
        QFETCH(bool, listed);
        QFETCH(QString, listedName);
        QFETCH(int, serialNumber);

        Rig rig;
        // A rejected device logs a warning naming it and its address. ignoreMessage makes the test
        // fail if that warning does not appear, and keeps it out of the output when it does.
        if (!listed) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Could not add device: '%1' (%2)").arg(name, kDistoAddress)));
        }
        rig.scanner->Advertise(name, kDistoAddress, kind);
        emit rig.scanner->DevicesUpdated();

        BluetoothDeviceList* list = rig.controller.GetDeviceList();
        QCOMPARE(list->DeviceCount(), listed ? 1 : 0);
        // The observer hears of a change only when a device is added.
        QCOMPARE(rig.observer.changes, listed ? 1 : 0);
        if (!listed)
            return;
        const DeviceDescription_t* device = list->DeviceAt(0);
        QCOMPARE(device->name, listedName);
        QCOMPARE(device->address, kDistoAddress);
        QCOMPARE(device->serialNumber, serialNumber);
        QCOMPARE(device->type, kind);
        // A newly listed device is not connected.
        QCOMPARE(device->connected, 0);
    }

    // The connection waits for ScanFinished, not DevicesUpdated, and goes to the first listed
    // device, here the DISTO. After a scanner error ends that attempt, a further scan connects
    // nothing.
    void autoConnectsFirstRangefinderAtScanEnd()
    {
        Rig rig;
        rig.TickAfter(1000);
        rig.scanner->Advertise(kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica);
        rig.scanner->Advertise(kTruPulseName, kTruPulseAddress, BluetoothRangefinderTypeTruPulse);
        emit rig.scanner->DevicesUpdated();
        QCOMPARE(rig.controller.GetDeviceList()->DeviceCount(), 2);
        QVERIFY(rig.scanner->scans.isEmpty());

        emit rig.scanner->ScanFinished();
        QCOMPARE(rig.scanner->scans, QStringList{kDistoAddress});
        QVERIFY(rig.controller.IsConnectionPending());
        QCOMPARE(rig.controller.GetDeviceList()->SelectedDevice()->name, kDistoName);

        // Only the first rangefinder after entering Central mode is connected by itself.
        emit rig.scanner->ScannerError();
        rig.Scan({});
        QCOMPARE(rig.scanner->scans.size(), 1);
    }

    void truPulseConnectionAndMeasurement()
    {
        Rig rig;
        rig.Scan({{kTruPulseName, kTruPulseAddress, BluetoothRangefinderTypeTruPulse}});
        QCOMPARE(rig.scanner->scans, QStringList{kTruPulseAddress});
        // Counted from here so that only the socket connection's notification is checked.
        const int before = rig.observer.changes;

        emit rig.scanner->SocketConnected();
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.HasConnectionFailed());
        BluetoothDeviceList* list = rig.controller.GetDeviceList();
        QVERIFY(list->Connected());
        QCOMPARE(list->GetDeviceByName(kTruPulseListed)->connected, 1);
        QCOMPARE(rig.observer.changes, before + 1);

        // The stored height is 33.0 ft in metres, while the active height source stays Unknown, so
        // a rangefinder reading does not switch the source by itself.
        emit rig.scanner->MessageReceived(kFeetLine);
        bool valid = false;
        QVERIFY(qAbs(rig.RangefinderHeight(&valid) - 10.0584) < 1e-9);
        QVERIFY(valid);
        QCOMPARE(rig.height.ActiveHeightSourceKey(), HeightSource::Unknown);

        // A damaged sentence leaves the last good height.
        emit rig.scanner->MessageReceived(QStringLiteral("$PLTIT,HV,10.0,F,45.0,D,1.0,D,abc,F"));
        // A metre unit, like the non-numeric distance above and the short sentence below, leaves
        // the height unchanged.
        emit rig.scanner->MessageReceived(QStringLiteral("$PLTIT,HV,10.0,F,45.0,D,1.0,D,12.0,M*2A"));
        emit rig.scanner->MessageReceived(QStringLiteral("$PLTIT,HV,1,2,3"));
        QVERIFY(qAbs(rig.RangefinderHeight(&valid) - 10.0584) < 1e-9);
    }

    void damagedTruPulseLineStoresNothing()
    {
        Rig rig;
        // A fresh rig given a sentence with an empty distance field stores nothing. valid starts
        // true to show the call writes false.
        emit rig.scanner->MessageReceived(QStringLiteral("$PLTIT,HV,10.0,F,45.0,D,1.0,D,,F"));
        bool valid = true;
        rig.RangefinderHeight(&valid);
        QVERIFY(!valid);
    }

    void distoMeasurement_data()
    {
        // Values are four-byte little-endian IEEE floats: 00 00 20 41 is 10.0 and 00 00 c0 3f is
        // 1.5. Any other length, NaN and infinity are rejected.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("metres");

        QTest::newRow("10 m") << QByteArray::fromHex("00002041") << true << 10.0;
        QTest::newRow("1.5 m") << QByteArray::fromHex("0000c03f") << true << 1.5;
        QTest::newRow("three bytes") << QByteArray::fromHex("002041") << false << 0.0;
        QTest::newRow("five bytes") << QByteArray::fromHex("0000204100") << false << 0.0;
        QTest::newRow("empty") << QByteArray() << false << 0.0;
        QTest::newRow("not a number") << QByteArray::fromHex("0000c07f") << false << 0.0;
        QTest::newRow("infinite") << QByteArray::fromHex("0000807f") << false << 0.0;
    }

    void distoMeasurement()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, stored);
        QFETCH(double, metres);

        Rig rig;
        // An empty characteristic is enough for the value to be stored, so the slot is driven
        // without any GATT set-up.
        rig.controller.MeasurementCharacteristicRead(QLowEnergyCharacteristic(), value);
        bool valid = false;
        const double height = rig.RangefinderHeight(&valid);
        QCOMPARE(valid, stored);
        // A rejected value leaves 0.0, the value the shared Height started with.
        QCOMPARE(height, metres);
        QCOMPARE(rig.height.ActiveHeightSourceKey(), HeightSource::Unknown);
    }

    // Connected raises only the link flag. The attempt stays pending until the descriptor update
    // with 0200, which clears both flags and marks the device connected.
    void distoLinkThenMeasurementChannel()
    {
        Rig rig;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        emit rig.scanner->Connected();
        QVERIFY(rig.controller.IsLinkConnected());
        QVERIFY(rig.controller.IsConnectionPending());

        DebugCapture debug;
        rig.controller.MeasurementDescriptorUpdated(QLowEnergyDescriptor(), QByteArray::fromHex("0200"));
        QVERIFY(debug.Lines().contains(
            QStringLiteral("Set rangefinder measurement descriptor to value: 0200, connection successful")));
        QVERIFY(!rig.controller.IsLinkConnected());
        QVERIFY(!rig.controller.IsConnectionPending());
        QCOMPARE(rig.controller.GetDeviceList()->GetDeviceByName(kDistoName)->connected, 1);

        // A connected rangefinder is not timed out later.
        rig.TickAfter(BluetoothController::ConnectionTimeoutMs);
        QVERIFY(!rig.controller.HasConnectionFailed());
        // No disconnect shows the time-out check did not fire on the connected DISTO.
        QCOMPARE(rig.scanner->disconnects, 0);
    }

    // The DISTO's road from the radio link to the first height: the measurement service
    // is opened, indications are switched on at its distance characteristic, the
    // acknowledged write makes the connection ready, and each indicated distance is
    // stored once.
    void distoMeasurementChannelSetUp()
    {
        Rig rig;
        LocalDisto disto;
        // Checked first because addService can fail and the later steps dereference both services.
        QVERIFY(disto.battery);
        QVERIFY(disto.measurement);
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        emit rig.scanner->Connected();

        // Services arrive one by one; only the measurement service is opened, once.
        rig.scanner->services.append(new BluetoothServiceInfo(disto.battery));
        emit rig.scanner->ServicesUpdated();
        QVERIFY(rig.scanner->openedServices.isEmpty());
        rig.scanner->services.append(new BluetoothServiceInfo(disto.measurement));
        emit rig.scanner->ServicesUpdated();
        emit rig.scanner->ServicesUpdated();
        QCOMPARE(rig.scanner->openedServices, QStringList{BluetoothController::MeasurementServiceUuid});

        // Its characteristics: indications on (0x02 0x00) at the distance characteristic.
        for (const QLowEnergyCharacteristic& characteristic : disto.measurement->characteristics())
            rig.scanner->characteristics.append(new BluetoothCharacteristicInfo(characteristic));
        emit rig.scanner->CharacteristicsUpdated();
        emit rig.scanner->CharacteristicsUpdated();
        // The descriptor lives in the local database, so its stored value shows what the
        // controller wrote. Writing it does not yet end the attempt.
        QCOMPARE(disto.Configuration().value(), QByteArray::fromHex("0200"));
        QVERIFY(rig.controller.IsConnectionPending());
        QVERIFY(rig.controller.IsLinkConnected());

        // The rangefinder acknowledges the write.
        emit disto.measurement->descriptorWritten(disto.Configuration(), QByteArray::fromHex("0200"));
        // Only the acknowledgement, raised through the service's own signal, completes the
        // connection, and the link flag clears with it.
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.IsLinkConnected());
        QVERIFY(rig.controller.GetDeviceList()->Connected());
        QCOMPARE(rig.controller.GetDeviceList()->GetDeviceByName(kDistoName)->connected, 1);

        // Subscribed only around the indication, so exactly the one height change it causes is
        // counted.
        CountingObserver heightChanges;
        rig.height.SubscribeForChangeNotifications(&heightChanges);
        emit disto.measurement->characteristicChanged(disto.Distance(), QByteArray::fromHex("00002041"));
        rig.height.UnSubscribeFromChangeNotifications(&heightChanges);
        bool valid = false;
        QCOMPARE(rig.RangefinderHeight(&valid), 10.0);
        QVERIFY(valid);
        QCOMPARE(heightChanges.changes, 1);
    }

    // An error from the opened service logs its name and ends the attempt. A new
    // ConnectToSelectedDevice followed by ServicesUpdated opens the measurement service a second
    // time.
    void distoServiceErrorEndsTheSetUp()
    {
        Rig rig;
        LocalDisto disto;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        emit rig.scanner->Connected();
        rig.scanner->services.append(new BluetoothServiceInfo(disto.measurement));
        emit rig.scanner->ServicesUpdated();
        for (const QLowEnergyCharacteristic& characteristic : disto.measurement->characteristics())
            rig.scanner->characteristics.append(new BluetoothCharacteristicInfo(characteristic));
        emit rig.scanner->CharacteristicsUpdated();

        DebugCapture debug;
        emit disto.measurement->error(QLowEnergyService::DescriptorWriteError);
        QVERIFY(debug.Lines().contains(QStringLiteral("Descriptor write error, got: DescriptorWriteError")));
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.IsLinkConnected());
        QVERIFY(!rig.controller.GetDeviceList()->Connected());

        // The next attempt opens the service again.
        rig.controller.ConnectToSelectedDevice();
        emit rig.scanner->ServicesUpdated();
        QCOMPARE(rig.scanner->openedServices.size(), 2);
    }

    // Default-constructed service and characteristic entries are passed over: nothing is opened
    // and nothing is logged as an error.
    void distoServiceSearchWithoutItsService()
    {
        Rig rig;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        rig.scanner->services.append(new BluetoothServiceInfo);
        rig.scanner->characteristics.append(new BluetoothCharacteristicInfo);
        emit rig.scanner->ServicesUpdated();
        emit rig.scanner->CharacteristicsUpdated();
        QVERIFY(rig.scanner->openedServices.isEmpty());
        QVERIFY(rig.log.errors.isEmpty());
    }

    // Each null list logs one error, and both entries carry the controller's source file and a
    // positive line.
    void missingListsAreLogged()
    {
        Rig rig;
        rig.scanner->servicesMissing = true;
        rig.scanner->characteristicsMissing = true;
        emit rig.scanner->ServicesUpdated();
        emit rig.scanner->CharacteristicsUpdated();
        QCOMPARE(rig.log.errors.size(), 2);
        QCOMPARE(rig.log.errors.at(0).message, QStringLiteral("Null service info list returned by scanner"));
        QCOMPARE(rig.log.errors.at(1).message, QStringLiteral("Warning, null characteristic info list"));
        for (const FakeLogManager::ErrorEntry& entry : rig.log.errors) {
            QVERIFY(entry.sourceFile.endsWith(QStringLiteral("BluetoothController.cpp")));
            QVERIFY(entry.line > 0);
        }
    }

    void connectionTimesOutAfter30Seconds()
    {
        Rig rig;
        // With the disconnection never confirmed, the outcome comes from the time-out alone.
        // ConnectionTimeoutMs - 1 leaves the attempt alive; one more millisecond fails it.
        rig.scanner->answersDisconnect = false;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        emit rig.scanner->Connected();

        rig.TickAfter(BluetoothController::ConnectionTimeoutMs - 1);
        QVERIFY(rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.HasConnectionFailed());
        QCOMPARE(rig.scanner->disconnects, 0);

        // The same tick ends the attempt and carries on with discovery.
        const int before = rig.scanner->discoveries;
        rig.TickAfter(1);
        QVERIFY(rig.controller.HasConnectionFailed());
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.IsLinkConnected());
        QCOMPARE(rig.scanner->disconnects, 1);
        QCOMPARE(rig.scanner->discoveries, before + 1);

        // The failure stays until cleared.
        rig.TickAfter(1000);
        // No second disconnect: a failed attempt is not timed out again.
        QCOMPARE(rig.scanner->disconnects, 1);
        QVERIFY(rig.controller.HasConnectionFailed());
        rig.controller.ClearConnectionFailed();
        QVERIFY(!rig.controller.HasConnectionFailed());
    }

    void scannerErrorEndsTheAttempt()
    {
        Rig rig;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        emit rig.scanner->Connected();
        emit rig.scanner->ScannerError();
        // The scanner error ends the attempt at once, without waiting for the time-out.
        QVERIFY(rig.controller.HasConnectionFailed());
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.IsLinkConnected());

        // The time-out is over with the attempt.
        rig.controller.ClearConnectionFailed();
        rig.TickAfter(BluetoothController::ConnectionTimeoutMs);
        QVERIFY(!rig.controller.HasConnectionFailed());
        QCOMPARE(rig.scanner->disconnects, 0);
    }

    // With the TruPulse already connected there is no attempt to fail, so the error reports no
    // failure.
    void scannerErrorWithoutAttemptIsNoFailure()
    {
        Rig rig;
        rig.ConnectTruPulse();
        emit rig.scanner->ScannerError();
        QVERIFY(!rig.controller.HasConnectionFailed());
    }

    // Unlike the scanner error, this leaves the radio link up. Pending clears at once, but the
    // failure and the disconnect come only when the time-out fires.
    void descriptorWriteErrorEndsTheAttempt()
    {
        Rig rig;
        rig.scanner->answersDisconnect = false;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        emit rig.scanner->Connected();
        rig.controller.DescriptorWriteError(QLowEnergyService::DescriptorWriteError);
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.IsLinkConnected());

        // The radio link is still up: the time-out takes it down and reports the failure.
        rig.TickAfter(BluetoothController::ConnectionTimeoutMs);
        QVERIFY(rig.controller.HasConnectionFailed());
        QCOMPARE(rig.scanner->disconnects, 1);
    }

    // Asking to connect a connected rangefinder first disconnects it, and with no answer no new
    // scan starts yet. Disconnected arrives 2000 ms later and makes the attempt pending. The
    // rescan comes exactly ReconnectDelayMs after the disconnection, not after the request, as the
    // -1 and +1 ticks show.
    void reconnectsFiveSecondsAfterDisconnection()
    {
        Rig rig;
        rig.ConnectTruPulse();
        rig.scanner->answersDisconnect = false;

        QVERIFY(rig.controller.ConnectToSelectedDevice());
        QCOMPARE(rig.scanner->disconnects, 1);
        QCOMPARE(rig.scanner->scans.size(), 1);

        rig.now += 2000;
        emit rig.scanner->Disconnected();
        QVERIFY(rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.GetDeviceList()->Connected());
        QCOMPARE(rig.controller.GetDeviceList()->GetDeviceByName(kTruPulseListed)->connected, 0);

        rig.TickAfter(BluetoothController::ReconnectDelayMs - 1);
        QCOMPARE(rig.scanner->scans.size(), 1);
        rig.TickAfter(1);
        QCOMPARE(rig.scanner->scans, (QStringList{kTruPulseAddress, kTruPulseAddress}));

        emit rig.scanner->SocketConnected();
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(rig.controller.GetDeviceList()->Connected());
        rig.TickAfter(BluetoothController::ConnectionTimeoutMs);
        QVERIFY(!rig.controller.HasConnectionFailed());
    }

    // Every way an attempt can go wrong ends it within the connection time-out: the
    // controller is never left pending, which would stop discovery for good.
    void noAttemptStaysPending_data()
    {
        // Cases by number: 0, the link never comes up; 1, a reconnection whose rescan never
        // connects; 2, a scanner error, then a disconnection after a reconnection request; 3, the
        // list emptied before the disconnection.
        QTest::addColumn<int>("failure");
        QTest::newRow("silent radio") << 0;
        QTest::newRow("reconnection to a rangefinder that answers nothing") << 1;
        QTest::newRow("error, then disconnection with a reconnection requested") << 2;
        QTest::newRow("reconnection after the list was emptied") << 3;
    }

    void noAttemptStaysPending()
    {
        QFETCH(int, failure);

        Rig rig;
        rig.scanner->answersDisconnect = false;
        switch (failure) {
        case 0:
            rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
            break;
        case 1:
            rig.ConnectTruPulse();
            rig.controller.ConnectToSelectedDevice();
            emit rig.scanner->Disconnected();
            break;
        case 2:
            rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
            rig.controller.ConnectToSelectedDevice();
            emit rig.scanner->ScannerError();
            emit rig.scanner->Disconnected();
            break;
        case 3:
            rig.ConnectTruPulse();
            rig.controller.ConnectToSelectedDevice();
            rig.controller.GetDeviceList()->RemoveAll();
            emit rig.scanner->Disconnected();
            break;
        }
        QVERIFY(rig.controller.IsConnectionPending());

        const int before = rig.scanner->discoveries;
        // The loop stops as soon as the attempt ends, with 31 one-second ticks as the bound.
        // Exactly one discovery follows, the one the failing tick starts.
        for (int second = 0; second < 31 && rig.controller.IsConnectionPending(); ++second)
            rig.TickAfter(1000);
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(rig.controller.HasConnectionFailed());
        QCOMPARE(rig.scanner->discoveries, before + 1);
    }

    // The first tick after leaving Central mode empties the list, disconnects and closes once, and
    // later ticks repeat none of it. On return, the TruPulse is still in the scanner's list, so an
    // empty scan lists it again and its address is scanned a second time.
    void leavingCentralModeEmptiesTheListAndDisconnects()
    {
        Rig rig;
        rig.ConnectTruPulse();
        const int before = rig.observer.changes;

        rig.SetMode(BluetoothModeType::Inactive);
        rig.TickAfter(1000);
        QCOMPARE(rig.controller.GetDeviceList()->DeviceCount(), 0);
        QCOMPARE(rig.scanner->disconnects, 1);
        QCOMPARE(rig.scanner->closed, 1);
        QVERIFY(!rig.controller.GetDeviceList()->Connected());
        QVERIFY(rig.observer.changes > before);

        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->disconnects, 1);
        QCOMPARE(rig.scanner->closed, 1);

        // Back in Central mode the first rangefinder found is connected again.
        rig.SetMode(BluetoothModeType::Central);
        rig.Scan({});
        QCOMPARE(rig.controller.GetDeviceList()->DeviceCount(), 1);
        QCOMPARE(rig.scanner->scans, (QStringList{kTruPulseAddress, kTruPulseAddress}));
        QVERIFY(rig.controller.IsConnectionPending());
    }

    // Leaving Central mode before the disconnection arrives means no rescan comes, even over 40 s.
    // The abandoned attempt ends neither pending nor failed.
    void leavingCentralModeAbandonsAReconnection()
    {
        Rig rig;
        rig.ConnectTruPulse();
        rig.scanner->answersDisconnect = false;
        rig.controller.ConnectToSelectedDevice();

        rig.SetMode(BluetoothModeType::Peripheral);
        rig.TickAfter(1000);
        emit rig.scanner->Disconnected();
        for (int second = 0; second < 40; ++second)
            rig.TickAfter(1000);
        QCOMPARE(rig.scanner->scans.size(), 1);
        QVERIFY(!rig.controller.IsConnectionPending());
        QVERIFY(!rig.controller.HasConnectionFailed());
    }

    // A scan that outlives Central mode still reports what it found; the rangefinder is
    // not connected while Bluetooth is off, and the list goes with the next tick.
    void scanEndingAfterCentralModeConnectsNothing()
    {
        Rig rig;
        rig.TickAfter(1000);
        QCOMPARE(rig.scanner->discoveries, 1);

        rig.SetMode(BluetoothModeType::Inactive);
        rig.TickAfter(1000);
        rig.scanner->Advertise(kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica);
        emit rig.scanner->DevicesUpdated();
        emit rig.scanner->ScanFinished();
        QVERIFY(rig.scanner->scans.isEmpty());
        QVERIFY(!rig.controller.IsConnectionPending());

        rig.TickAfter(1000);
        QCOMPARE(rig.controller.GetDeviceList()->DeviceCount(), 0);
        // No discovery runs outside Central mode.
        QCOMPARE(rig.scanner->discoveries, 1);

        // Back in Central mode the first rangefinder found is connected as usual.
        rig.SetMode(BluetoothModeType::Central);
        // The DISTO is still in the scanner's list, so this empty scan lists it and connects it.
        rig.Scan({});
        QCOMPARE(rig.scanner->scans, QStringList{kDistoAddress});
    }

    // With nothing listed, ConnectToSelectedDevice returns false and scans nothing. While the
    // DISTO attempt is pending, DisconnectDevice returns true but sends no disconnect; once the
    // descriptor update completes the connection, it sends one.
    void connectAndDisconnectRequests()
    {
        Rig rig;
        QVERIFY(!rig.controller.ConnectToSelectedDevice());
        QVERIFY(rig.scanner->scans.isEmpty());

        rig.scanner->answersDisconnect = false;
        rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        QVERIFY(rig.controller.DisconnectDevice());
        QCOMPARE(rig.scanner->disconnects, 0);

        rig.controller.MeasurementDescriptorUpdated(QLowEnergyDescriptor(), QByteArray::fromHex("0200"));
        QVERIFY(rig.controller.DisconnectDevice());
        QCOMPARE(rig.scanner->disconnects, 1);
    }

    void shutdown_data()
    {
        // Shutdown disconnects only when an attempt is pending or a rangefinder is connected.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("disconnects");
        QTest::newRow("idle") << 0 << 0;
        QTest::newRow("connecting") << 1 << 1;
        QTest::newRow("connected") << 2 << 1;
    }

    void shutdown()
    {
        QFETCH(int, state);
        QFETCH(int, disconnects);

        Rig rig;
        rig.scanner->answersDisconnect = false;
        if (state >= 1)
            rig.Scan({{kDistoName, kDistoAddress, BluetoothRangefinderTypeLeica}});
        if (state == 2)
            rig.controller.MeasurementDescriptorUpdated(QLowEnergyDescriptor(), QByteArray::fromHex("0200"));
        rig.controller.Shutdown();
        QCOMPARE(rig.scanner->disconnects, disconnects);
    }
};

TARVELL_TEST_MAIN(TestBluetoothController)
#include "tst_bluetoothcontroller.moc"

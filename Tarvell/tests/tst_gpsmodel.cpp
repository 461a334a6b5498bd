#include "GpsModel.h"

#include "DevicePath.h"
#include "FifoDeadline.h"
#include "DeviceEffects.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "FakeSerialReceiver.h"
#include "GpsSystemModel.h"
#include "Height.h"
#include "I2cEffect.h"
#include "IBooleanSetting.h"
#include "IGnssCalibrationManager.h"
#include "IIntegerSetting.h"
#include "IULongSetting.h"
#include "ITextSetting.h"
#include "ITiltAndRollListener.h"
#include "CRCValidator.h"
#include "MutableOrientation.h"
#include "PathManager.h"
#include "ProcessLauncher.h"
#include "PreferencesModel.h"
#include "ReceiverSimulator.h"
#include "SimulatedI2cBus.h"
#include "SystemClock.h"
#include "SystemClockEffect.h"
#include "TarvellTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Every receiver wait shortened tenfold.
constexpr int Quick = 10;

const QDateTime FixedUtc(QDate(2026, 12, 9), QTime(12, 34, 56), Qt::UTC);

ReceiverScenario baseScenario()
{
    return ReceiverScenario()
        .WithUtc(FixedUtc)
        .WithHeading(90.0)
        .WithPosition(48.1173, 11.516667, 545.4, 46.9)
        .WithSerialNumber("SN-3221-0042")
        .WithFirmwareVersion("4.14.1");
}

class RecordingListener : public ITiltAndRollListener
{
public:
    void TiltAndRollUpdated(float tilt, float roll) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.append({tilt, roll});
    }
    QList<QPair<float, float>> received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

private:
    std::mutex mutex;
    QList<QPair<float, float>> calls;
};

class RecordingCalibrationManager : public IGnssCalibrationManager
{
public:
    int GetCalibrationState() override { return GnssCalibrationStateIdle; }
    bool StartCalibration() override { return false; }
    void CancelCalibration() override {}
    void SetReceivedDateTime(const QDateTime& dateTime) override { received.append(dateTime); }
    bool HasValidDateTime() override { return !received.isEmpty(); }
    bool IsGpsCheckPassed() override { return false; }
    bool IsCameraCheckPassed() override { return false; }
    bool IsBatteryCheckPassed() override { return false; }

    QList<QDateTime> received;
};

// The system clock as the test sets it: what it reads, and every setting.
class RecordingClock : public ISystemClock
{
public:
    bool Now(std::int64_t* seconds) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        *seconds = now;
        return readable;
    }
    int Set(std::int64_t seconds) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        settings.append(seconds);
        now = seconds;
        return 0;
    }
    QList<std::int64_t> set()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return settings;
    }

    std::mutex mutex;
    std::int64_t now = 0;
    bool readable = true;
    QList<std::int64_t> settings;
};

// Everything a GNSS model is wired to at start-up, around a simulated dual-antenna
// receiver and a simulated accelerometer.
class Bench
{
public:
    explicit Bench(const ReceiverScenario& scenario = baseScenario(),
                   const ReceiverMisbehaviour& faults = ReceiverMisbehaviour())
        : simulator(scenario, faults)
        , i2c(DeviceEffects::I2c(), &bus)
        , clockEffect(DeviceEffects::Clock(), &clock)
        , height(0.0, HeightSource::Unknown)
    {
        simulatorStarted = simulator.Start();
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(simulator.Port()));
        bus.SetAngles(1.5, 2.0);
        bus.SetTransferLatency(std::chrono::microseconds(200));
        application.preferencesModel = &preferences;
        application.pathManager = &paths;
        application.height = &height;
        application.logManager = &log;
        application.gnssCalibrationManager = &calibration;
    }

    ~Bench()
    {
        if (model)
            model->Shutdown();
        model.reset();
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
    }

    // Creates the model (its threads start at once) and wires it as the application does.
    // A divisor of 1 gives the receiver's conversations the instrument's own pace.
    GpsModel& start(int waitDivisor = Quick)
    {
        model = std::make_unique<GpsModel>(waitDivisor);
        model->Construct(&application);
        model->CompleteStartup();
        model->SetOrientation(&orientation);
        model->AddTiltAndRollListener(&listener);
        return *model;
    }

    // Ticks every 50 ms until the condition holds or five seconds have passed.
    bool tickUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            model->Tick();
            if (condition())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The slow jobs of the model (connection state, serial number) run on every 21st tick.
    void tickSlowJobs()
    {
        for (int tick = 0; tick <= GpsModel::SlowJobTicks; ++tick)
            model->Tick();
    }

    // Waits until the receiver has answered both identification queries of a pass.
    bool identificationAnswered()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            int answered = 0;
            for (const QByteArray& line : simulator.AllReceivedCommands())
                answered += line.startsWith("lif") ? 1 : 0;
            if (answered >= 3)  // the second pass has begun: the first one has stored
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // Waits until the connection has received that many commands more than it has now.
    // A session asks its next question only once it has stored the answer to the last.
    bool asksAgain(int connection, int more)
    {
        const int received = simulator.ReceivedCommands(connection).size();
        return simulator.WaitForCommands(connection, received + more, 5000);
    }

    GpsSystemModel* system(SatelliteSystemId id)
    {
        return static_cast<GpsSystemModel*>(model->GetSatelliteSystem(id));
    }

    ReceiverSimulator simulator;
    bool simulatorStarted = false;
    SimulatedI2cBus bus;
    ScopedEffect<II2cBus> i2c;
    RecordingClock clock;
    ScopedEffect<ISystemClock> clockEffect;
    PreferencesModel preferences;
    PathManager paths;
    Height height;
    FakeLogManager log;
    RecordingCalibrationManager calibration;
    FakeApplicationModel application;
    MutableOrientation orientation;
    RecordingListener listener;
    std::unique_ptr<GpsModel> model;
};

// What the status bars would read from each satellite system at its last change
// notification: whether it had data, and its count.
class SatelliteObserver : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel* model) override
    {
        auto* system = dynamic_cast<IGpsSystemModel*>(model);
        if (system)
            told[system->GetShortName()] = qMakePair(system->HasSatelliteData(), system->GetSatelliteCount());
    }
    QMap<QString, QPair<bool, unsigned>> told;
};

QString lastPositionPath()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/database/lastposition.csv"));
}

// A sentence with its checksum and line end.
QByteArray nmea(const QByteArray& body)
{
    quint8 sum = 0;
    for (char character : body)
        sum ^= quint8(character);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// What the serial receiver sends: position, time and date, heading, attitude and the
// satellites it tracks (three GPS, two GLONASS).
QByteArray serialReceiverStream()
{
    return nmea("GPGGA,123456.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
        + nmea("GPZDA,123456.00,09,12,2026,00,00") + nmea("HEHDT,90.2,T")
        + nmea("PSAT,ATTSTAT,123456.00,2.0,1.5,A")
        + nmea("GPGSV,1,1,03,01,40,083,46,02,17,308,41,03,07,344,39")
        + nmea("GLGSV,1,1,02,65,40,083,42,66,17,308,36");
}

bool writeInstrumentFile(const QString& instrumentPath, const QByteArray& contents)
{
    const QString path = DevicePath::Map(instrumentPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

quint32 crcOf(const QByteArray& contents)
{
    CRCValidator crc(0x04C11DB7u);
    return crc.CalculateCRC32(reinterpret_cast<const unsigned char*>(contents.constData()), unsigned(contents.size()));
}

ReceiverMisbehaviour refusing()
{
    ReceiverMisbehaviour faults;
    faults.connections = ReceiverMisbehaviour::Connections::Refuse;
    return faults;
}

ino_t inodeOf(const QString& path)
{
    struct stat info{};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The satellite log's path, its folder made and no file there yet.
QString freshSatelliteLog()
{
    const QString path = DevicePath::Map(QStringLiteral("/opt/tarvell/backed/log.txt"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return path;
}
}

// A model whose dual-antenna receiver never answers, with the serial receiver on a pty at
// "/dev/ttyACM0", brought as far as the first tick on which the serial port is open.
class SerialBench : public Bench
{
public:
    SerialBench() : Bench(baseScenario(), refusing()) { receiver.Answer("JI", "$>JI,4242\r\n"); }

    bool startSerial()
    {
        if (!receiver.LinkAt(QStringLiteral("/dev/ttyACM0")))
            return false;
        receiver.Stream(serialReceiverStream(), 16);
        start();
        QElapsedTimer clock;
        clock.start();
        while (model->RunningWorkerThreads() > 0 && clock.elapsed() < 20000)
            QThread::msleep(10);
        tickSlowJobs();
        return model->IsReceiverPortOpen() && model->ConnectionState() == ReceiverConnectionStateConnected;
    }

    // Enough serial ticks for the receiver's start-up jobs to run once more.
    void tickStartupJobs()
    {
        for (int tick = 0; tick <= GpsModel::SlowJobTicks; ++tick) {
            model->Tick();
            QThread::msleep(2);
        }
    }

    int commandCount(const QByteArray& command) const { return receiver.Commands().count(command); }

    FakeSerialReceiver receiver;
};

class TestGpsModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QDir(DevicePath::Map(QStringLiteral("/opt/tarvell/database"))).mkpath(QStringLiteral("."));
        QDir(DevicePath::Map(QStringLiteral("/var/run"))).mkpath(QStringLiteral("."));
        QFile::remove(lastPositionPath());
        const QDir etc(DevicePath::Map(QStringLiteral("/etc")));
        for (const QString& name : etc.entryList({QStringLiteral("gnss_*")}, QDir::Files))
            QFile::remove(etc.filePath(name));
    }

    void handsOutFourSatelliteSystems()
    {
        Bench bench;
        GpsModel& model = bench.start();
        QCOMPARE(model.GetSatelliteSystemCount(), 4u);
        for (unsigned id = 0; id < 4; ++id) {
            QVERIFY(model.GetSatelliteSystem(id));
            QCOMPARE(model.GetSatelliteSystem(id)->GetSystemId(), SatelliteSystemId(id));
            QCOMPARE(model.GetSatelliteSystemAt(int(id)), model.GetSatelliteSystem(id));
        }
        QVERIFY(!model.GetSatelliteSystem(4));
        QVERIFY(!model.GetSatelliteSystemAt(-1));
        QVERIFY(!model.GetSatelliteSystemAt(4));
        QVERIFY(model.GetGeolocation());
    }

    void publishesTheReceiversFix()
    {
        Bench bench;
        QVERIFY(bench.simulatorStarted);
        GpsModel& model = bench.start();
        IMutableGeolocation* geolocation = model.GetGeolocation();
        QVERIFY(bench.tickUntil([&] {
            return bench.orientation.AzimuthIsValid() && geolocation->IsValid() && geolocation->DateAndTimeIsValid()
                && !bench.listener.received().isEmpty();
        }));

        QCOMPARE(bench.orientation.AzimuthInDegrees(), 90.0f);
        QCOMPARE(model.ConnectionState(), ReceiverConnectionStateConnected);
        QVERIFY(qAbs(geolocation->LatitudeInDegreesNorth() - 48.1173) < 1e-6);
        QVERIFY(qAbs(geolocation->LongitudeInDegreesEast() - 11.516667) < 1e-6);
        // Altitude above the geoid plus the geoid's separation, added in single precision.
        QCOMPARE(geolocation->ElevationInMeters(), double(545.4f + 46.9f));
        bool heightValid = false;
        QCOMPARE(bench.height.GPSHeight(&heightValid), double(545.4f + 46.9f));
        QVERIFY(heightValid);
        QCOMPARE(geolocation->DateAndTime(), FixedUtc);
        QCOMPARE(bench.calibration.received.last(), FixedUtc);

        // Tilt as measured, roll with the orientation's sign.
        const QPair<float, float> attitude = bench.listener.received().last();
        QVERIFY2(qAbs(attitude.first - 2.0f) < 0.2f, qPrintable(QString::number(attitude.first)));
        QVERIFY2(qAbs(attitude.second + 1.5f) < 0.2f, qPrintable(QString::number(attitude.second)));

        // Counts of the main antenna; Galileo is never fed.
        QVERIFY(bench.system(SatelliteSystemIdGps)->GetSatelliteCount() > 1);
        QVERIFY(bench.system(SatelliteSystemIdGps)->HasHeadingFix());
        QVERIFY(bench.system(SatelliteSystemIdGlonass)->HasSatelliteData());
        QVERIFY(!bench.system(SatelliteSystemIdGalileo)->HasSatelliteData());
        QVERIFY(!bench.system(SatelliteSystemIdGalileo)->HasHeadingFix());
        QVERIFY(bench.log.errors.isEmpty());
    }

    // The heading is published in whole degrees, halves upward, 360 folded to north.
    void roundsTheHeading_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<float>("azimuth");
        QTest::newRow("359.6 reads north") << 359.6 << 0.0f;
        QTest::newRow("12.5 rounds up") << 12.5 << 13.0f;
        QTest::newRow("12.4 rounds down") << 12.4 << 12.0f;
        QTest::newRow("0.2") << 0.2 << 0.0f;
    }

    void roundsTheHeading()
    {
        QFETCH(double, heading);
        QFETCH(float, azimuth);
        Bench bench;
        bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthInDegrees() == 90.0f; }));
        bench.simulator.SetScenario(baseScenario().WithHeading(heading));
        // The receiver's heading settles over its last few readings.
        bench.tickUntil([&] { return bench.orientation.AzimuthInDegrees() == azimuth; });
        QCOMPARE(bench.orientation.AzimuthInDegrees(), azimuth);
        QVERIFY(bench.orientation.AzimuthIsValid());
    }

    void withdrawsTheHeadingWithoutAttitudeFix()
    {
        Bench bench;
        bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid(); }));
        bench.simulator.SetScenario(baseScenario().WithAttitudeFix(false));
        QVERIFY(bench.tickUntil([&] { return !bench.orientation.AzimuthIsValid(); }));
        QVERIFY(!bench.system(SatelliteSystemIdGps)->HasHeadingFix());
        // Tilt and roll are the accelerometer's, not the receiver's.
        QVERIFY(bench.orientation.TiltIsValid() || bench.listener.received().size() > 0);
        QVERIFY(bench.model->GetGeolocation()->IsValid());
    }

    // A receiver whose answers stop leaves its last answers in the hub: after three
    // seconds of ticks without a new heading or position they are withdrawn.
    void withdrawsAStaleFix()
    {
        Bench bench;
        GpsModel& model = bench.start();
        IMutableGeolocation* geolocation = model.GetGeolocation();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid() && geolocation->IsValid(); }));
        // The heading session connects first, then the position session.
        QCOMPARE(bench.simulator.ConnectionCount(), 2);
        const int headingSession = 0;
        const int positionSession = 1;

        // The heading session has stored an answer since the last tick once it asks twice more.
        QVERIFY(bench.asksAgain(headingSession, 2));
        ReceiverMisbehaviour silent;
        silent.silent = true;
        bench.simulator.SetMisbehaviour(silent);
        // A question asked into the silence means that every answer given before it is
        // stored; the next store comes only when that question's reply wait (half a second
        // here) has run out, long after the ticks below.
        QVERIFY(bench.asksAgain(headingSession, 1));
        QVERIFY(bench.asksAgain(positionSession, 1));
        for (int tick = 0; tick < GpsModel::StaleFixTicks; ++tick)
            model.Tick();
        QVERIFY(bench.orientation.AzimuthIsValid());  // not yet: the first tick still saw news
        model.Tick();
        QVERIFY(!bench.orientation.AzimuthIsValid());
        QVERIFY(!geolocation->IsValid());
        QVERIFY(!geolocation->DateAndTimeIsValid());
    }

    // A receiver that goes away leaves no satellites tracked. Once the fix is withdrawn -
    // by the staleness rule when its answers stop, or when the receiver is given up after
    // the simulator has stopped - every satellite system has no data and no satellites,
    // its observers told, and the GPS system no quality: the bars show no signal.
    void aWithdrawnFixLeavesNoSatellitesTracked_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("answers stop") << false;
        QTest::newRow("simulator stopped") << true;
    }

    void aWithdrawnFixLeavesNoSatellitesTracked()
    {
        QFETCH(bool, stopped);
        Bench bench;
        GpsModel& model = bench.start();
        const QList<SatelliteSystemId> received = {SatelliteSystemIdGps, SatelliteSystemIdGlonass,
                                                   SatelliteSystemIdBeiDou};
        QVERIFY(bench.tickUntil([&] {
            return bench.orientation.AzimuthIsValid() && bench.system(SatelliteSystemIdGps)->GetSatelliteCount() > 1
                && bench.system(SatelliteSystemIdGlonass)->GetSatelliteCount() > 1
                && bench.system(SatelliteSystemIdGps)->GetSignalQuality() > 0;
        }));
        QCOMPARE(bench.system(SatelliteSystemIdGps)->GetState(), GpsSystemStateLocked);
        SatelliteObserver bars;
        for (SatelliteSystemId id : received)
            bench.system(id)->SubscribeForChangeNotifications(&bars);

        if (stopped) {
            bench.simulator.Stop();
        } else {
            ReceiverMisbehaviour silent;
            silent.silent = true;
            bench.simulator.SetMisbehaviour(silent);
        }
        // Silent, the receiver's last answers go stale; stopped, its connections are refused
        // and the dual-antenna receiver is given up.
        auto withdrawn = [&] {
            return stopped ? !model.IsDualAntennaReceiverInUse()
                           : !bench.orientation.AzimuthIsValid() && !model.GetGeolocation()->IsValid();
        };
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000 && !withdrawn()) {
            model.Tick();
            QThread::msleep(20);
        }
        QVERIFY(withdrawn());
        model.Tick();
        QVERIFY(!bench.orientation.AzimuthIsValid());
        QVERIFY(!model.GetGeolocation()->IsValid());
        for (SatelliteSystemId id : received) {
            GpsSystemModel* system = bench.system(id);
            QVERIFY2(!system->HasSatelliteData(), qPrintable(system->GetShortName()));
            QCOMPARE(system->GetSatelliteCount(), 0u);
            QCOMPARE(system->GetState(), GpsSystemStateSearching);
            QCOMPARE(system->GetSignalQuality(), 0u);
            QCOMPARE(bars.told.value(system->GetShortName(), qMakePair(true, 99u)), qMakePair(false, 0u));
            system->UnSubscribeFromChangeNotifications(&bars);
        }
    }

    // A dead accelerometer clears its valid bytes in the hub; after three seconds the
    // orientation no longer shows the last tilt and roll as valid.
    void withdrawsTiltAndRollOfADeadAccelerometer()
    {
        Bench bench;
        GpsModel& model = bench.start();
        bench.orientation.UpdateOrientation(90.0f, 2.0f, -1.5f);
        QVERIFY(bench.tickUntil([&] { return !bench.listener.received().isEmpty(); }));
        bench.bus.SetDeviceAnswering(false);
        // Twenty transfers on, the accelerometer thread has stored a whole pass without an
        // answer (a pass takes a few).
        const int transfers = bench.bus.Transfers();
        for (QDeadlineTimer deadline(5000); bench.bus.Transfers() < transfers + 20 && !deadline.hasExpired();)
            QThread::msleep(1);
        QVERIFY(bench.bus.Transfers() >= transfers + 20);
        const int before = bench.listener.received().size();
        for (int tick = 0; tick < GpsModel::StaleFixTicks; ++tick) {
            model.Tick();
            QThread::msleep(30);
        }
        QVERIFY(bench.listener.received().size() <= before + 1);
        QVERIFY(!bench.orientation.TiltIsValid());
        QVERIFY(!bench.orientation.RollIsValid());
        QVERIFY(bench.orientation.AzimuthIsValid());
    }

    void writesTheLastPositionOnlyWhenItChanges()
    {
        Bench bench;
        GpsModel& model = bench.start();
        QVERIFY(bench.tickUntil([] { return QFileInfo::exists(lastPositionPath()); }));
        QFile file(lastPositionPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("48.1173,11.5167"));
        file.close();

        const ino_t written = inodeOf(lastPositionPath());
        for (int tick = 0; tick < 5; ++tick) {
            model.Tick();
            QThread::msleep(20);
        }
        QCOMPARE(inodeOf(lastPositionPath()), written);

        bench.simulator.SetScenario(baseScenario().WithPosition(45.501689, -73.567256, 30.0, -32.0));
        QVERIFY(bench.tickUntil([&] { return inodeOf(lastPositionPath()) != written; }));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("45.5017,-73.5673"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(lastPositionPath()).path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("lastposition.csv")});
    }

    void leavesThePositionFileAloneWhileTheStorageIsExported()
    {
        QDir(DevicePath::Map(QStringLiteral("/var/run"))).mkpath(QStringLiteral("."));
        QFile exported(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")));
        QVERIFY(exported.open(QIODevice::WriteOnly));
        exported.close();
        Bench bench;
        bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.model->GetGeolocation()->IsValid(); }));
        QVERIFY(!QFileInfo::exists(lastPositionPath()));
        QVERIFY(!bench.paths.IsStorageLocked());
        QVERIFY(exported.remove());
    }

    // The clock is set from the receiver's UTC time only when it has drifted by two
    // seconds or more; with daylight saving an hour is added, still marked UTC.
    void setsTheSystemClock_data()
    {
        QTest::addColumn<qint64>("clockOffset");
        QTest::addColumn<bool>("daylightSaving");
        QTest::addColumn<bool>("set");
        QTest::addColumn<qint64>("expected");
        const qint64 fix = FixedUtc.toSecsSinceEpoch();
        QTest::newRow("far behind") << qint64(-86400) << false << true << fix;
        QTest::newRow("two seconds ahead") << qint64(2) << false << true << fix;
        QTest::newRow("one second behind") << qint64(-1) << false << false << qint64(0);
        QTest::newRow("daylight saving") << qint64(0) << true << true << fix + 3600;
    }

    void setsTheSystemClock()
    {
        QFETCH(qint64, clockOffset);
        QFETCH(bool, daylightSaving);
        QFETCH(bool, set);
        QFETCH(qint64, expected);
        Bench bench;
        bench.clock.now = FixedUtc.toSecsSinceEpoch() + clockOffset;
        bench.preferences.GetDaylightSavingsEnabledSetting()->SetValue(daylightSaving);
        bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.model->GetGeolocation()->DateAndTimeIsValid(); }));
        for (int tick = 0; tick < 3; ++tick)
            bench.model->Tick();
        if (set)
            QCOMPARE(bench.clock.set(), QList<std::int64_t>{expected});
        else
            QVERIFY(bench.clock.set().isEmpty());
        const QDateTime published = bench.model->GetGeolocation()->DateAndTime();
        QCOMPARE(published.timeSpec(), Qt::UTC);
        QCOMPARE(published, daylightSaving ? FixedUtc.addSecs(3600) : FixedUtc);
    }

    // A receiver that has not found its time yet (or a garbled one) reports no date:
    // nothing is shown, and the clock stays as it is.
    void ignoresAnImplausibleDate()
    {
        Bench bench(baseScenario().WithUtc(QDateTime(QDate(2010, 1, 6), QTime(0, 0, 19), Qt::UTC)));
        bench.clock.now = 1000;
        bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.model->GetGeolocation()->IsValid(); }));
        for (int tick = 0; tick < 3; ++tick)
            bench.model->Tick();
        QVERIFY(!bench.model->GetGeolocation()->DateAndTimeIsValid());
        QVERIFY(bench.clock.set().isEmpty());
        QVERIFY(bench.calibration.received.isEmpty());
    }

    // The date and time a fix stands for: the receiver's time, fraction and all, moved on
    // by the time since it told it, in whole seconds; none when it was never told or too
    // long ago, or when the receiver has no plausible time.
    void fixDateTime_data()
    {
        QTest::addColumn<QDateTime>("told");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime told(QDate(2026, 12, 9), QTime(12, 34, 56, 780), Qt::UTC);
        const auto at = [](int hour, int minute, int second) {
            return QDateTime(QDate(2026, 12, 9), QTime(hour, minute, second), Qt::UTC);
        };
        QTest::newRow("just told") << told << qint64(0) << at(12, 34, 56);
        QTest::newRow("its fraction carries over") << told << qint64(300) << at(12, 34, 57);
        QTest::newRow("a pass of conversations later") << told << qint64(8500) << at(12, 35, 5);
        QTest::newRow("into the new year")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 500), Qt::UTC) << qint64(1500)
            << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0), Qt::UTC);
        QTest::newRow("at the limit") << told << qint64(GpsModel::MaxReceiverTimeAgeMs) << at(12, 35, 26);
        QTest::newRow("untold too long") << told << qint64(GpsModel::MaxReceiverTimeAgeMs + 1) << QDateTime();
        QTest::newRow("never told") << told << qint64(-1) << QDateTime();
        QTest::newRow("no plausible year")
            << QDateTime(QDate(2010, 1, 6), QTime(0, 0, 19), Qt::UTC) << qint64(0) << QDateTime();
    }

    void fixDateTime()
    {
        QFETCH(QDateTime, told);
        QFETCH(qint64, ageMs);
        QFETCH(QDateTime, expected);
        KLT_NMEA_Accumulator_t fix{};
        fix.timeValid = 1;
        fix.dateValid = 1;
        fix.hour = std::uint8_t(told.time().hour());
        fix.minute = std::uint8_t(told.time().minute());
        fix.seconds = float(told.time().second()) + float(told.time().msec()) / 1000.0f;
        fix.day = std::uint8_t(told.date().day());
        fix.month = std::uint8_t(told.date().month());
        fix.year = std::uint16_t(told.date().year());
        const QDateTime published = GpsModel::FixDateTime(fix, ageMs);
        QCOMPARE(published, expected);
        if (expected.isValid())
            QCOMPARE(published.timeSpec(), Qt::UTC);

        // A time or a date the receiver did not give is no time at any age.
        fix.timeValid = 0;
        QVERIFY(!GpsModel::FixDateTime(fix, 0).isValid());
        fix.timeValid = 1;
        fix.dateValid = 0;
        QVERIFY(!GpsModel::FixDateTime(fix, 0).isValid());
    }

    // At the instrument's own pace the receiver tells the time once per pass of its
    // conversations, some 8.5 s apart. The time published on every tick in between keeps
    // up with the receiver's clock (here the host's, as the system clock is): it never
    // lags by a second or more beyond the cut fraction, and the clock, right all along, is
    // never set.
    void thePublishedTimeKeepsUpWithTheReceiver()
    {
        Bench bench(baseScenario().WithUtcNow());
        SimulatedSystemClock hostClock;
        ScopedEffect<ISystemClock> clockEffect(DeviceEffects::Clock(), &hostClock);
        GpsModel& model = bench.start(1);
        IMutableGeolocation* geolocation = model.GetGeolocation();
        const int positionSession = 1;
        const auto timeQuestions = [&bench] {
            int asked = 0;
            for (const QByteArray& line : bench.simulator.ReceivedCommands(positionSession))
                asked += line.contains("ZDA") ? 1 : 0;
            return asked;
        };

        QDeadlineTimer deadline(30000);
        while (!geolocation->DateAndTimeIsValid() && !deadline.hasExpired()) {
            model.Tick();
            QThread::msleep(200);
        }
        QVERIFY(geolocation->DateAndTimeIsValid());
        const int askedBefore = timeQuestions();
        QSet<qint64> shown;
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < 10000) {
            QThread::msleep(200);
            model.Tick();
            const QDateTime now = QDateTime::currentDateTimeUtc();
            QVERIFY(geolocation->DateAndTimeIsValid());
            const QDateTime published = geolocation->DateAndTime();
            shown.insert(published.toSecsSinceEpoch());
            const qint64 lagMs = published.msecsTo(now);
            QVERIFY2(lagMs >= -100 && lagMs < 1500,
                     qPrintable(QStringLiteral("published %1, receiver %2")
                                    .arg(published.toString(Qt::ISODate), now.toString(Qt::ISODateWithMs))));
        }
        // Ten seconds with at most two answers of the time in between, and a time shown for
        // nearly every one of them: it moved on by itself.
        QVERIFY2(timeQuestions() - askedBefore <= 2, qPrintable(QString::number(timeQuestions() - askedBefore)));
        QVERIFY2(shown.size() >= 8, qPrintable(QString::number(shown.size())));
        QCOMPARE(hostClock.SetCount(), 0);
        QVERIFY(bench.log.errors.isEmpty());
    }

    void storesTheReceiversIdentification()
    {
        Bench bench;
        bench.start();
        QVERIFY(bench.identificationAnswered());
        bench.tickSlowJobs();
        QCOMPARE(bench.preferences.GetSerialNumberSetting()->GetValue(), 32210042);
        QCOMPARE(bench.preferences.GetGnssFirmwareVersionSetting()->GetValue(), QStringLiteral("4.14.1"));
        QVERIFY(bench.preferences.GetSerialNumberValidSetting()->GetValue());
    }

    // A receiver that never gave its serial number must not overwrite the stored one.
    void keepsTheStoredSerialNumberWhenTheReceiverGivesNone_data()
    {
        QTest::addColumn<QByteArray>("serialNumber");
        QTest::newRow("no digits") << QByteArray("SIM-RX");
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999");
    }

    void keepsTheStoredSerialNumberWhenTheReceiverGivesNone()
    {
        QFETCH(QByteArray, serialNumber);
        Bench bench(baseScenario().WithSerialNumber(serialNumber));
        bench.preferences.GetSerialNumberSetting()->SetValue(777);
        bench.start();
        QVERIFY(bench.identificationAnswered());
        bench.tickSlowJobs();
        QCOMPARE(bench.preferences.GetSerialNumberSetting()->GetValue(), 777);
        QVERIFY(!bench.preferences.GetSerialNumberValidSetting()->GetValue());
    }

    void wiresListenersAndTheHeadingSinkAsTheApplicationDoes()
    {
        Bench bench;
        GpsModel model(Quick);
        RecordingListener early;
        model.AddTiltAndRollListener(&early);  // before Construct: not taken
        model.Construct(&bench.application);
        model.AddTiltAndRollListener(nullptr);
        QCOMPARE(bench.log.errors.size(), 1);
        QCOMPARE(bench.log.errors.first().message,
                 QStringLiteral("Error, null tilt and roll listener added to GPS model"));
        QVERIFY(bench.log.errors.first().sourceFile.endsWith(QLatin1String("GpsModel.cpp")));

        // A null orientation keeps the sink there is, and still counts as set.
        model.SetOrientation(&bench.orientation);
        model.SetOrientation(nullptr);
        model.AddTiltAndRollListener(&bench.listener);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && !bench.orientation.AzimuthIsValid()) {
            model.Tick();
            QThread::msleep(50);
        }
        QVERIFY(bench.orientation.AzimuthIsValid());
        QVERIFY(early.received().isEmpty());
        QVERIFY(!bench.listener.received().isEmpty());
        model.Shutdown();
    }

    // In demonstration mode the model publishes no position, heading, height, time or
    // counts of its own; tilt and roll still reach the listeners.
    void publishesNothingOnceSuspended()
    {
        Bench bench;
        GpsModel& model = bench.start();
        model.SuspendUpdates();
        bench.orientation.UpdateAzimuth(45.0f);
        for (int tick = 0; tick < 20; ++tick) {
            model.Tick();
            QThread::msleep(25);
        }
        QVERIFY(!bench.listener.received().isEmpty());
        QCOMPARE(bench.orientation.AzimuthInDegrees(), 45.0f);
        QVERIFY(bench.orientation.AzimuthIsValid());
        QVERIFY(!model.GetGeolocation()->IsValid());
        QVERIFY(!model.GetGeolocation()->DateAndTimeIsValid());
        bool heightValid = true;
        bench.height.GPSHeight(&heightValid);
        QVERIFY(!heightValid);
        QVERIFY(!QFileInfo::exists(lastPositionPath()));
        QVERIFY(bench.clock.set().isEmpty());
        QVERIFY(bench.calibration.received.isEmpty());
        QVERIFY(!bench.system(SatelliteSystemIdGps)->HasSatelliteData());
    }

    void switchesTheReceiverSupplyOff()
    {
        RecordingProcessLauncher launcher;
        ScopedEffect<IProcessLauncher> processes(DeviceEffects::Processes(), &launcher);
        Bench bench;
        bench.start().PowerOffReceiver();
        QCOMPARE(launcher.Commands().count("echo none > /sys/class/leds/regulator:3v5a/trigger"), 1);
    }

    void reuploadNeedsTheSerialReceiver()
    {
        Bench bench;
        GpsModel& model = bench.start();
        QVERIFY(!model.ReuploadReceiverConfiguration());
        QVERIFY(!model.IsReceiverPortOpen());
    }

    // After the tenth failed connection check in all the dual-antenna receiver is given
    // up: the threads end, everything it published is withdrawn, and the serial
    // receiver is sought on the next slow-job tick.
    void givesUpTheDualAntennaReceiver()
    {
        Bench bench;
        GpsModel& model = bench.start();
        IMutableGeolocation* geolocation = model.GetGeolocation();
        QVERIFY(bench.tickUntil([&] {
            return bench.orientation.AzimuthIsValid() && geolocation->IsValid() && !bench.listener.received().isEmpty();
        }));
        QVERIFY(model.IsDualAntennaReceiverInUse());

        QElapsedTimer clock;
        clock.start();
        ReceiverMisbehaviour refuse;
        refuse.connections = ReceiverMisbehaviour::Connections::Refuse;
        bench.simulator.SetMisbehaviour(refuse);
        bench.simulator.DisconnectAll();
        while (model.IsDualAntennaReceiverInUse() && clock.elapsed() < 60000)
            QThread::msleep(20);
        QVERIFY(!model.IsDualAntennaReceiverInUse());
        qInfo("dual-antenna receiver given up after %lld ms", clock.elapsed());
        while (model.RunningWorkerThreads() > 0 && clock.elapsed() < 70000)
            QThread::msleep(20);
        QCOMPARE(model.RunningWorkerThreads(), 0);

        bench.orientation.UpdateOrientation(90.0f, 2.0f, -1.5f);
        model.Tick();
        QVERIFY(!bench.orientation.AzimuthIsValid());
        QVERIFY(!bench.orientation.TiltIsValid());
        QVERIFY(!bench.orientation.RollIsValid());
        QVERIFY(!geolocation->IsValid());
        QVERIFY(!geolocation->DateAndTimeIsValid());

        // No serial receiver on this host: the port stays closed and is tried again.
        bench.tickSlowJobs();
        QCOMPARE(model.ConnectionState(), ReceiverConnectionStateRetry);
        QVERIFY(!model.IsReceiverPortOpen());
    }

    void takesOverWithTheSerialReceiver()
    {
        const QByteArray configuration = "# rates\n$JASC,GPGGA,1\n";
        QVERIFY(writeInstrumentFile(QStringLiteral("/etc/gnss_config_a"), "$JASC,GPGGA,5\n"));
        QVERIFY(writeInstrumentFile(QStringLiteral("/etc/gnss_config_b"), configuration));
        SerialBench bench;
        QVERIFY(bench.startSerial());
        GpsModel& model = *bench.model;
        IMutableGeolocation* geolocation = model.GetGeolocation();

        QVERIFY(bench.tickUntil([&] {
            return bench.orientation.AzimuthIsValid() && geolocation->IsValid() && geolocation->DateAndTimeIsValid()
                && !bench.listener.received().isEmpty();
        }));
        QCOMPARE(bench.orientation.AzimuthInDegrees(), 90.0f);
        QVERIFY(qAbs(geolocation->LatitudeInDegreesNorth() - 48.1173) < 1e-6);
        QCOMPARE(geolocation->ElevationInMeters(), double(545.4f + 46.9f));
        QCOMPARE(geolocation->DateAndTime(), FixedUtc);
        QCOMPARE(bench.listener.received().last(), qMakePair(2.0f, -1.5f));
        QCOMPARE(bench.system(SatelliteSystemIdGps)->GetSatelliteCount(), 3u);
        QCOMPARE(bench.system(SatelliteSystemIdGlonass)->GetSatelliteCount(), 2u);

        // The start-up jobs: the last configuration file in name order, the serial
        // number, the last position (as the receiver itself last gave it, read back in
        // single precision and widened) and the attitude messages.
        bench.tickStartupJobs();
        QCOMPARE(bench.commandCount("$JASC,GPGGA,1"), 1);
        QCOMPARE(bench.commandCount("$JASC,GPGGA,5"), 0);
        QCOMPARE(bench.commandCount("$JSAVE"), 1);
        QCOMPARE(quint32(bench.preferences.GetGnssFileCrcSetting()->GetValue()), crcOf(configuration));
        QCOMPARE(bench.preferences.GetSerialNumberSetting()->GetValue(), 4242);
        QCOMPARE(bench.preferences.GetGnssFirmwareVersionSetting()->GetValue(), QStringLiteral("N/A"));
        QVERIFY(bench.preferences.GetSerialNumberValidSetting()->GetValue());
        const QByteArray position = "$JPOS," + QByteArray::number(double(48.1173f), 'f', 7) + ","
            + QByteArray::number(double(11.5167f), 'f', 7);
        QCOMPARE(bench.commandCount(position), 1);
        QCOMPARE(bench.commandCount("$JRATE,15,19,2"), 1);
        bool found = false;
        QCOMPARE(*model.GetReceiverConfigurationFile(&found), QStringLiteral("/etc/gnss_config_b"));
        QVERIFY(found);

        // Each job runs once; only a forced re-upload sends the configuration again.
        bench.tickStartupJobs();
        QCOMPARE(bench.commandCount("$JASC,GPGGA,1"), 1);
        QCOMPARE(bench.commandCount("$JRATE,15,19,2"), 1);
        QVERIFY(model.ReuploadReceiverConfiguration());
        QCOMPARE(bench.commandCount("$JASC,GPGGA,1"), 2);
        QVERIFY(bench.log.errors.isEmpty());
    }

    void skipsAnUnchangedConfiguration()
    {
        const QByteArray configuration = "$JASC,GPGGA,1\n";
        QVERIFY(writeInstrumentFile(QStringLiteral("/etc/gnss_config"), configuration));
        SerialBench bench;
        bench.preferences.GetGnssFileCrcSetting()->SetValue(crcOf(configuration));
        QVERIFY(bench.startSerial());
        bench.tickStartupJobs();
        QCOMPARE(bench.commandCount("$JASC,GPGGA,1"), 0);
        QVERIFY(bench.model->ReuploadReceiverConfiguration());
        QCOMPARE(bench.commandCount("$JASC,GPGGA,1"), 1);
    }

    // A refused upload keeps the stored checksum and is tried again 21 ticks later; a
    // position file with one number is given up at once.
    void retriesARefusedConfiguration()
    {
        QVERIFY(writeInstrumentFile(QStringLiteral("/etc/gnss_config"), "$JASC,GPGGA,1\n"));
        QVERIFY(writeInstrumentFile(QStringLiteral("/opt/tarvell/database/lastposition.csv"), "45.5017"));
        // Exported to a USB host: the model cannot replace the position file meanwhile.
        QVERIFY(writeInstrumentFile(QStringLiteral("/var/run/inotify-msd-lock"), QByteArray()));
        SerialBench bench;
        bench.receiver.Answer("JASC", "$>NAK,JASC\r\n");
        bench.preferences.GetGnssFileCrcSetting()->SetValue(7);
        QVERIFY(bench.startSerial());
        bench.tickStartupJobs();
        bench.tickStartupJobs();
        QCOMPARE(bench.commandCount("$JASC,GPGGA,1"), 2);
        QCOMPARE(bench.preferences.GetGnssFileCrcSetting()->GetValue(), 7ul);
        QCOMPARE(bench.log.errors.count(), 2);
        QCOMPARE(bench.log.errors.first().message, QStringLiteral("Config file upload failed..."));
        for (const QByteArray& command : bench.receiver.Commands())
            QVERIFY2(!command.startsWith("$JPOS"), command.constData());
        QVERIFY(QFile::remove(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock"))));
    }

    // A serial receiver that stops sending leaves nothing standing as the live fix.
    void withdrawsTheSerialFixWhenTheReceiverFallsSilent()
    {
        SerialBench bench;
        QVERIFY(bench.startSerial());
        IMutableGeolocation* geolocation = bench.model->GetGeolocation();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid() && geolocation->IsValid(); }));
        bench.receiver.Stream(QByteArray(), 1);
        QThread::msleep(50);
        for (int tick = 0; tick <= GpsModel::StaleFixTicks; ++tick)
            bench.model->Tick();
        QVERIFY(!bench.orientation.AzimuthIsValid());
        QVERIFY(!bench.orientation.TiltIsValid());
        QVERIFY(!geolocation->IsValid());
        QVERIFY(!geolocation->DateAndTimeIsValid());
    }

    // Ten minutes of satellite status at most: the 3001st tick switches the logging off
    // and writes nothing.
    void limitsTheSatelliteLog()
    {
        Bench bench;
        GpsModel& model = bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid(); }));
        QVERIFY(!model.IsSatelliteLoggingEnabled());
        model.EnableSatelliteLogging();
        QVERIFY(model.IsSatelliteLoggingEnabled());
        bench.preferences.SetLoggingEnabled(true);
        const QString logPath = freshSatelliteLog();

        for (int tick = 0; tick < GpsModel::SatelliteLogLimit; ++tick)
            model.Tick();
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray written = log.readAll();
        log.close();
        // Two entries a tick, each starting a line with its time stamp: the satellites in
        // view and the raw measurements (which hold line breaks of their own).
        QCOMPARE(written.count("\n["), 2 * GpsModel::SatelliteLogLimit);
        QVERIFY(bench.preferences.GetLoggingEnabledSetting()->GetValue());
        QVERIFY(!bench.paths.IsStorageLocked());

        model.Tick();
        QVERIFY(!bench.preferences.GetLoggingEnabledSetting()->GetValue());
        QCOMPARE(QFileInfo(logPath).size(), qint64(written.size()));
    }

    void logsTheSerialReceiversSatelliteStatus()
    {
        SerialBench bench;
        QVERIFY(bench.startSerial());
        QVERIFY(bench.tickUntil([&] { return bench.system(SatelliteSystemIdGps)->GetSatelliteCount() == 3; }));
        const QString logPath = freshSatelliteLog();
        bench.model->EnableSatelliteLogging();
        bench.preferences.SetLoggingEnabled(true);
        bench.model->Tick();

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList entries;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (!line.isEmpty())
                entries << QString::fromLatin1(line.mid(line.indexOf("]: ") + 3));
        }
        // GPS graded A to B (46 and 41 dB-Hz), Galileo without grades, no BeiDou satellites.
        QCOMPARE(entries.mid(0, 5), (QStringList{QStringLiteral("Hemisphere GPS Satellites in fix: 3"),
                                                 QStringLiteral("Hemisphere GPS Max SNR: A"),
                                                 QStringLiteral("Hemisphere GPS Min SNR: C"),
                                                 QStringLiteral("Hemisphere GPS Signal Strength Percentage: 30"),
                                                 QStringLiteral("Hemisphere GPS State Locked")}));
        QCOMPARE(entries.at(5), QStringLiteral("Hemisphere GAL Satellites in fix: 0"));
        QCOMPARE(entries.at(6), QStringLiteral("Hemisphere GAL Signal Strength Percentage: 0"));
        QCOMPARE(entries.size(), 18);
    }

    // What a USB host may leave at the satellite log's name, a link (dangling, or to a file
    // of another folder) or a FIFO, goes: the tick writes its entries to a file of its own,
    // nothing through the link, and does not wait for a reader.
    void theSatelliteLogReplacesWhatStandsAtItsName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dangling link out of the partition") << "dangling link";
        QTest::newRow("link to a file out of the partition") << "link to a file";
        QTest::newRow("FIFO") << "FIFO";
    }

    void theSatelliteLogReplacesWhatStandsAtItsName()
    {
        QFETCH(QString, kind);
        Bench bench;
        GpsModel& model = bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid(); }));
        model.EnableSatelliteLogging();
        bench.preferences.SetLoggingEnabled(true);
        const QString logPath = freshSatelliteLog();
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("target.txt"));
        if (kind == "dangling link") {
            QVERIFY(QFile::link(target, logPath));
        } else if (kind == "link to a file") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
            file.close();
            QVERIFY(QFile::link(target, logPath));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(logPath).constData(), 0600), 0);
        }

        QVERIFY(FinishesWithin(2000, logPath, [&] { model.Tick(); }));

        if (kind == "link to a file") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("kept"));
        } else {
            QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        }
        QVERIFY(QFileInfo(logPath).isFile() && !QFileInfo(logPath).isSymLink());
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll().count("\n["), 2);
        QVERIFY(!bench.paths.IsStorageLocked());
        QFile::remove(logPath);
    }

    // Nothing is written to the partition while a USB host has it mounted: those ticks'
    // entries are dropped, and they still count toward the ten minutes.
    void dropsTheSatelliteLogWhileTheStorageIsExported()
    {
        const QString exported = QStringLiteral("/var/run/inotify-msd-lock");
        QVERIFY(writeInstrumentFile(exported, QByteArray()));
        const auto giveBack = qScopeGuard([&] { QFile::remove(DevicePath::Map(exported)); });
        Bench bench;
        GpsModel& model = bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid(); }));
        model.EnableSatelliteLogging();
        bench.preferences.SetLoggingEnabled(true);
        const QString logPath = freshSatelliteLog();
        bool lockedWhileExported = false;
        for (int tick = 0; tick < GpsModel::SatelliteLogLimit - 1; ++tick) {
            model.Tick();
            lockedWhileExported = lockedWhileExported || bench.paths.IsStorageLocked();
        }
        QVERIFY(!QFileInfo::exists(logPath) && !QFileInfo(logPath).isSymLink());
        QVERIFY(!lockedWhileExported);

        // Back from the USB host: the last tick of the ten minutes is written, then the
        // logging ends.
        QVERIFY(QFile::remove(DevicePath::Map(exported)));
        model.Tick();
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray written = log.readAll();
        QCOMPARE(written.count("\n["), 2);
        model.Tick();
        QVERIFY(!bench.preferences.GetLoggingEnabledSetting()->GetValue());
        QCOMPARE(QFileInfo(logPath).size(), qint64(written.size()));
        QFile::remove(logPath);
    }

    // A multi-band receiver sends, beside BeiDou's signal-1 listing, a listing of a signal
    // that NMEA has no number for, with its signal field empty: the count stands and no
    // failure is logged.
    void keepsTheBeiDouCountBesideAnUnnumberedSignal()
    {
        SerialBench bench;
        QVERIFY(bench.startSerial());
        bench.receiver.Stream(serialReceiverStream() + nmea("GBGSV,1,1,02,01,29,321,40,03,12,292,33,1")
                                  + nmea("GBGSV,3,1,10,01,29,321,,03,12,292,,04,37,345,,08,49,229,,"),
                              16);
        GpsSystemModel* beidou = bench.system(SatelliteSystemIdBeiDou);
        QVERIFY(bench.tickUntil([&] { return beidou->GetSatelliteCount() == 2; }));
        const int rounds = bench.receiver.StreamRounds();
        QVERIFY(bench.tickUntil([&] { return bench.receiver.StreamRounds() >= rounds + 3; }));
        bench.model->Tick();
        QCOMPARE(beidou->GetSatelliteCount(), 2u);
        QVERIFY(bench.log.errors.isEmpty());
    }

    void shutsDownPromptly_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("receiver answering") << 0;
        QTest::newRow("receiver silent") << 1;
        QTest::newRow("receiver refusing") << 2;
    }

    void shutsDownPromptly()
    {
        QFETCH(int, fault);
        Bench bench;
        GpsModel& model = bench.start();
        QVERIFY(bench.tickUntil([&] { return bench.orientation.AzimuthIsValid(); }));
        ReceiverMisbehaviour faults;
        faults.silent = fault == 1;
        if (fault == 2)
            faults.connections = ReceiverMisbehaviour::Connections::Refuse;
        bench.simulator.SetMisbehaviour(faults);
        if (fault == 2)
            bench.simulator.DisconnectAll();
        QThread::msleep(200);
        QElapsedTimer clock;
        clock.start();
        model.Shutdown();
        qInfo("shutdown took %lld ms", clock.elapsed());
        QCOMPARE(model.RunningWorkerThreads(), 0);
        QVERIFY(clock.elapsed() < 5000);
    }
};

TARVELL_TEST_MAIN(TestGpsModel)
#include "tst_gpsmodel.moc"

#include "GpsModel.h"

#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "GpsSystemModel.h"
#include "Height.h"
#include "I2cEffect.h"
#include "IBooleanSetting.h"
#include "IGnssCalibrationManager.h"
#include "IIntegerSetting.h"
#include "ITextSetting.h"
#include "ITiltAndRollListener.h"
#include "MutableOrientation.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "ReceiverSimulator.h"
#include "SimulatedI2cBus.h"
#include "SystemClockEffect.h"
#include "TarvellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>

#include <sys/stat.h>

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
    GpsModel& start()
    {
        model = std::make_unique<GpsModel>(Quick);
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

QString lastPositionPath()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/database/lastposition.csv"));
}

ino_t inodeOf(const QString& path)
{
    struct stat info{};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
}

class TestGpsModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QDir(DevicePath::Map(QStringLiteral("/opt/tarvell/database"))).mkpath(QStringLiteral("."));
        QDir(DevicePath::Map(QStringLiteral("/var/run"))).mkpath(QStringLiteral("."));
        QFile::remove(lastPositionPath());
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

        ReceiverMisbehaviour silent;
        silent.silent = true;
        bench.simulator.SetMisbehaviour(silent);
        QThread::msleep(100);  // replies already under way arrive
        for (int tick = 0; tick < GpsModel::StaleFixTicks; ++tick)
            model.Tick();
        QVERIFY(bench.orientation.AzimuthIsValid());  // not yet: the first tick still saw news
        model.Tick();
        QVERIFY(!bench.orientation.AzimuthIsValid());
        QVERIFY(!geolocation->IsValid());
        QVERIFY(!geolocation->DateAndTimeIsValid());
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
        QThread::msleep(100);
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

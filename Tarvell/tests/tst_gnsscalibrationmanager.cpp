#include "BatteryModel.h"
#include "DebugCapture.h"
#include "FakeApplicationModel.h"
#include "FakeGpsModel.h"
#include "FakeLogManager.h"
#include "GnssCalibrationManager.h"
#include "MutableGeolocation.h"
#include "OrientationModel.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"
#include "TestRoot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimerEvent>

namespace
{
const QString kDefaultCalibrationDate = QStringLiteral("01/01/2017");

// The GNSS model as the calibration sees it: its live geolocation.
using FakeGpsModel = FakeGpsModelOf<MutableGeolocation>;

struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};

// Every check of the calibration holds: a GNSS position and heading, the camera device
// in the instrument root, a battery reading, and a GNSS date-time of 7 March 2021.
struct Fixture
{
    Fixture()
    {
        application.preferencesModel = &preferences;
        application.logManager = &log;
        application.gpsModel = &gps;
        application.orientationModel = &orientation;
        application.batteryModel = &battery;
        manager.Construct(&application);
        manager.SubscribeForChangeNotifications(&observer);

        gps.geolocation.UpdateGeolocation(45.5, 9.25, 120.0);
        orientation.GetOrientation()->UpdateAzimuth(123.0f);
        battery.SetBatteryState(80, false, false);
        root.WriteFile(QStringLiteral("/dev/video0"), QByteArray());
        manager.SetReceivedDateTime(QDateTime(QDate(2021, 3, 7), QTime(14, 30), Qt::UTC));
    }

    ~Fixture() { manager.UnSubscribeFromChangeNotifications(&observer); }

    // One 500 ms check, as the manager's timer delivers it.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            QTimerEvent event(0);
            QCoreApplication::sendEvent(&manager, &event);
        }
    }

    QString CalibrationDate() { return preferences.GetCalibrationDateSetting()->GetValue(); }

    TestRoot root;
    PreferencesModel preferences;
    FakeLogManager log;
    FakeGpsModel gps;
    OrientationModel orientation;
    BatteryModel battery;
    BatteryModel unknownBattery; // no reading yet
    FakeApplicationModel application;
    GnssCalibrationManager manager;
    CountingObserver observer;
};

// Spoils one of the conditions of a pass.
void Spoil(Fixture& f, const QString& what)
{
    if (what == QLatin1String("no position"))
        f.gps.geolocation.Invalidate();
    else if (what == QLatin1String("no heading"))
        f.orientation.GetOrientation()->InvalidateAzimuth();
    else if (what == QLatin1String("no camera"))
        QFile::remove(f.root.HostPath(QStringLiteral("/dev/video0")));
    else if (what == QLatin1String("camera named elsewhere"))
        f.preferences.GetCameraDeviceSetting()->SetValue(QStringLiteral("/dev/video1"));
    else if (what == QLatin1String("battery unknown"))
        f.application.batteryModel = &f.unknownBattery;
}
}

class TestGnssCalibrationManager : public QObject
{
    Q_OBJECT

private slots:
    void startsIdle()
    {
        GnssCalibrationManager manager;
        QCOMPARE(manager.GetCalibrationState(), int(GnssCalibrationStateIdle));
        QVERIFY(!manager.HasValidDateTime());
        // Before Construct no check can pass.
        QVERIFY(!manager.IsGpsCheckPassed());
        QVERIFY(!manager.IsCameraCheckPassed());
        QVERIFY(!manager.IsBatteryCheckPassed());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("spoiled");
        QTest::addColumn<bool>("gpsPassed");
        QTest::addColumn<bool>("cameraPassed");
        QTest::addColumn<bool>("batteryPassed");
        QTest::newRow("all hold") << "" << true << true << true;
        QTest::newRow("no position") << "no position" << false << true << true;
        QTest::newRow("no heading") << "no heading" << false << true << true;
        QTest::newRow("no camera") << "no camera" << true << false << true;
        QTest::newRow("camera named elsewhere") << "camera named elsewhere" << true << false << true;
        QTest::newRow("battery unknown") << "battery unknown" << true << true << false;
    }

    void checks()
    {
        QFETCH(QString, spoiled);
        QFETCH(bool, gpsPassed);
        QFETCH(bool, cameraPassed);
        QFETCH(bool, batteryPassed);
        Fixture f;
        Spoil(f, spoiled);
        QCOMPARE(f.manager.IsGpsCheckPassed(), gpsPassed);
        QCOMPARE(f.manager.IsCameraCheckPassed(), cameraPassed);
        QCOMPARE(f.manager.IsBatteryCheckPassed(), batteryPassed);
    }

    // The camera is looked for inside the instrument root, never on the host: the device
    // named in the preferences counts once it exists there.
    void cameraLookedForInTheInstrumentRoot()
    {
        Fixture f;
        f.preferences.GetCameraDeviceSetting()->SetValue(QStringLiteral("/dev/video3"));
        QVERIFY(!f.manager.IsCameraCheckPassed());
        QVERIFY(f.root.WriteFile(QStringLiteral("/dev/video3"), QByteArray()));
        QVERIFY(f.manager.IsCameraCheckPassed());
        f.preferences.GetCameraDeviceSetting()->SetValue(QString());
        QVERIFY(!f.manager.IsCameraCheckPassed());
    }

    // Only valid date-times are kept; a later invalid one neither clears the flag nor
    // replaces the date that a pass stores.
    void receivedDateTime()
    {
        Fixture f;
        GnssCalibrationManager manager;
        manager.Construct(&f.application);
        manager.SetReceivedDateTime(QDateTime());
        QVERIFY(!manager.HasValidDateTime());
        manager.SetReceivedDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC));
        QVERIFY(manager.HasValidDateTime());
        manager.SetReceivedDateTime(QDateTime());
        QVERIFY(manager.HasValidDateTime());
        QVERIFY(manager.StartCalibration());
        QTimerEvent event(0);
        QCoreApplication::sendEvent(&manager, &event);
        QCOMPARE(manager.GetCalibrationState(), int(GnssCalibrationStateSucceeded));
        QCOMPARE(f.CalibrationDate(), QStringLiteral("12/31/2024"));
    }

    // With every check holding, the first check passes the calibration and stores the
    // GNSS date as the calibration date.
    void passStoresTheGnssDate_data()
    {
        QTest::addColumn<QDateTime>("received");
        QTest::addColumn<QString>("stored");
        QTest::newRow("7 March 2021") << QDateTime(QDate(2021, 3, 7), QTime(14, 30), Qt::UTC) << "03/07/2021";
        QTest::newRow("just before midnight")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC) << "12/31/2024";
        QTest::newRow("just after midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 1), Qt::UTC) << "01/01/2025";
        QTest::newRow("year 2100") << QDateTime(QDate(2100, 10, 20), QTime(8, 0), Qt::UTC) << "10/20/2100";
    }

    void passStoresTheGnssDate()
    {
        QFETCH(QDateTime, received);
        QFETCH(QString, stored);
        Fixture f;
        DebugCapture debug;
        f.manager.SetReceivedDateTime(received);
        QVERIFY(f.manager.StartCalibration());
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateRunning));
        QCOMPARE(f.observer.calls, 1);
        QCOMPARE(f.CalibrationDate(), kDefaultCalibrationDate);

        f.Tick();
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateSucceeded));
        QCOMPARE(f.observer.calls, 2);
        QCOMPARE(f.CalibrationDate(), stored);
        QCOMPARE(debug.Count(QStringLiteral("Calibration successful")), 1);
        QCOMPARE(debug.Count(QStringLiteral("Date string is ") + stored), 1);
        QVERIFY(f.log.errors.isEmpty());

        // The timer is gone: further events change nothing.
        f.Tick(3);
        QCOMPARE(f.observer.calls, 2);
    }

    // A run whose checks never hold fails on the check after 10 s, the 21st, and stores
    // nothing. Without a GNSS date-time there is no date to store, so the run cannot pass
    // either.
    void failsAfterTenSeconds_data()
    {
        QTest::addColumn<QString>("spoiled");
        QTest::newRow("no position") << "no position";
        QTest::newRow("no heading") << "no heading";
        QTest::newRow("no camera") << "no camera";
        QTest::newRow("battery unknown") << "battery unknown";
        QTest::newRow("no GNSS date-time") << "no GNSS date-time";
    }

    void failsAfterTenSeconds()
    {
        QFETCH(QString, spoiled);
        Fixture f;
        GnssCalibrationManager fresh;
        GnssCalibrationManager* manager = &f.manager;
        if (spoiled == QLatin1String("no GNSS date-time")) {
            fresh.Construct(&f.application);
            fresh.SetReceivedDateTime(QDateTime());
            manager = &fresh;
        }
        Spoil(f, spoiled);
        QVERIFY(manager->StartCalibration());
        for (int tick = 1; tick <= 20; ++tick) {
            QTimerEvent event(0);
            QCoreApplication::sendEvent(manager, &event);
        }
        QCOMPARE(manager->GetCalibrationState(), int(GnssCalibrationStateRunning));
        QTimerEvent last(0);
        QCoreApplication::sendEvent(manager, &last);
        QCOMPARE(manager->GetCalibrationState(), int(GnssCalibrationStateFailed));
        QCOMPARE(f.CalibrationDate(), kDefaultCalibrationDate);
    }

    // The GNSS date-time may arrive during the run; the pass waits for it.
    void passWaitsForTheGnssDateTime()
    {
        Fixture f;
        GnssCalibrationManager manager;
        manager.Construct(&f.application);
        QVERIFY(manager.StartCalibration());
        for (int tick = 1; tick <= 5; ++tick) {
            QTimerEvent event(0);
            QCoreApplication::sendEvent(&manager, &event);
        }
        QCOMPARE(manager.GetCalibrationState(), int(GnssCalibrationStateRunning));
        QCOMPARE(f.CalibrationDate(), kDefaultCalibrationDate);
        manager.SetReceivedDateTime(QDateTime(QDate(2022, 6, 1), QTime(10, 0), Qt::UTC));
        QTimerEvent event(0);
        QCoreApplication::sendEvent(&manager, &event);
        QCOMPARE(manager.GetCalibrationState(), int(GnssCalibrationStateSucceeded));
        QCOMPARE(f.CalibrationDate(), QStringLiteral("06/01/2022"));
    }

    // Checks that come to hold on the 21st check, at 10.5 s, still pass the run.
    void lastChanceAtTenAndAHalfSeconds()
    {
        Fixture f;
        f.gps.geolocation.Invalidate();
        QVERIFY(f.manager.StartCalibration());
        f.Tick(20);
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateRunning));
        f.gps.geolocation.UpdateGeolocation(1.0, 2.0, 3.0);
        f.Tick();
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateSucceeded));
        QCOMPARE(f.CalibrationDate(), QStringLiteral("03/07/2021"));
    }

    void startAndCancelByState()
    {
        Fixture f;
        f.gps.geolocation.Invalidate();
        QVERIFY(f.manager.StartCalibration());
        QCOMPARE(f.observer.calls, 1);
        // Running: a second start changes nothing.
        QVERIFY(!f.manager.StartCalibration());
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateRunning));
        QCOMPARE(f.observer.calls, 1);

        // Failed: a start returns to idle, the next starts a new run of the full length.
        f.Tick(21);
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateFailed));
        QCOMPARE(f.observer.calls, 2);
        QVERIFY(f.manager.StartCalibration());
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateIdle));
        QCOMPARE(f.observer.calls, 3);
        QVERIFY(f.manager.StartCalibration());
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateRunning));
        f.Tick(20);
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateRunning));

        // Cancelled: idle, and the checks stop even when they would now pass.
        f.manager.CancelCalibration();
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateIdle));
        const int notified = f.observer.calls;
        f.gps.geolocation.UpdateGeolocation(1.0, 2.0, 3.0);
        f.Tick();
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateIdle));
        QCOMPARE(f.CalibrationDate(), kDefaultCalibrationDate);

        // Cancel in idle notifies once more and stays idle.
        f.manager.CancelCalibration();
        QCOMPARE(f.observer.calls, notified + 1);
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateIdle));

        // Succeeded: a start returns to idle.
        QVERIFY(f.manager.StartCalibration());
        f.Tick();
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateSucceeded));
        QVERIFY(f.manager.StartCalibration());
        QCOMPARE(f.manager.GetCalibrationState(), int(GnssCalibrationStateIdle));
    }

    // The checks come from the manager's own 500 ms timer.
    void timerRunsTheChecks()
    {
        Fixture f;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(f.manager.StartCalibration());
        QTRY_COMPARE_WITH_TIMEOUT(f.manager.GetCalibrationState(), int(GnssCalibrationStateSucceeded), 5000);
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(f.CalibrationDate(), QStringLiteral("03/07/2021"));
        QVERIFY(f.log.errors.isEmpty());
    }
};

TARVELL_TEST_MAIN(TestGnssCalibrationManager)
#include "tst_gnsscalibrationmanager.moc"

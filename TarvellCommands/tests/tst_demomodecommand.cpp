#include "DemoModeCommand.h"

#include "DebugCapture.h"
#include "GuiTestApplicationModel.h"
#include "RecordingCommandSubscriber.h"
#include "ScriptedGnssCalibrationManager.h"
#include "SystemClockEffect.h"
#include "TarvellTest.h"

#include <QSignalSpy>
#include <QTimer>

#include <cstdlib>
#include <ctime>

namespace
{
// A clock that can be read and set, or refuses, as the test says; every setting is kept.
class RecordingClock : public ISystemClock
{
public:
    bool Now(std::int64_t* seconds) override
    {
        *seconds = now;
        return readable;
    }
    int Set(std::int64_t seconds) override
    {
        if (refuseSetting)
            return 1;
        settings.append(seconds);
        now = seconds;
        return 0;
    }

    std::int64_t now = 1700000000;
    bool readable = true;
    bool refuseSetting = false;
    QList<std::int64_t> settings;
};

struct Rig
{
    Rig()
        : clockEffect(DeviceEffects::Clock(), &clock)
    {
        model.gnssCalibrationManager = &calibration;
        command.SubscribeToCommand(&subscriber);
        command.Construct(&model);
    }

    RecordingClock clock;
    ScopedEffect<ISystemClock> clockEffect;
    GuiTestApplicationModel model;
    ScriptedGnssCalibrationManager calibration;
    QStringList log;
    RecordingCommandSubscriber subscriber{QStringLiteral("s"), &log};
    DemoModeCommand command;
};
}

// The demonstration counts its uses for the whole run, so the tests below run in this
// order: two uses first, then the dates of the following ones.
class TestDemoModeCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void OneTimeoutInjectsTheFixAndSetsTheClock();
    void AQuickSecondExecuteGivesOneTimeout();
    void ARefusedClockStillCompletes();
    void NothingBeforeConstruct();
    void EveryUseIsAValidDate();
};

void TestDemoModeCommand::initTestCase()
{
    // A zone off UTC: the clock must get the UTC seconds of the fields whatever the zone.
    qputenv("TZ", "America/New_York");
    tzset();
}

void TestDemoModeCommand::OneTimeoutInjectsTheFixAndSetsTheClock()
{
    Rig rig;
    rig.model.orientation.orientation.UpdateAzimuth(123.0f);
    rig.command.Execute();
    QVERIFY(rig.model.gps.suspended);
    QCOMPARE(rig.log, QStringList({"s started 22"}));
    QVERIFY(rig.clock.settings.isEmpty());

    rig.command.TimerTimeout();
    // 2017-02-17 15:13:32 UTC.
    QCOMPARE(rig.clock.settings, QList<std::int64_t>({1487344412}));
    const IGeolocation& position = rig.model.gps.geolocation;
    QCOMPARE(position.LatitudeInDegreesNorth(), 45.4642);
    QCOMPARE(position.LongitudeInDegreesEast(), 9.19);
    QCOMPARE(position.ElevationInMeters(), 100.0);
    QCOMPARE(position.DateAndTime(), QDateTime(QDate(2017, 2, 17), QTime(15, 13, 32), Qt::UTC));
    bool valid = false;
    QCOMPARE(rig.model.sharedHeight.GPSHeight(&valid), 100.0);
    QVERIFY(valid);
    QCOMPARE(rig.model.orientation.orientation.AzimuthInDegrees(), 0.0f);
    QCOMPARE(rig.calibration.calls, QStringList({"ReceivedDateTime 2017-02-17T15:13:32Z"}));
    QCOMPARE(rig.model.gps.gpsSystem.GetSatelliteCount(), 8u);
    QVERIFY(rig.model.gps.gpsSystem.HasSatelliteData());
    QVERIFY(rig.model.gps.gpsSystem.HasHeadingFix());
    QCOMPARE(rig.model.gps.glonass.GetSatelliteCount(), 4u);
    QVERIFY(!rig.model.gps.glonass.HasSatelliteData());
    QVERIFY(!rig.model.gps.glonass.HasHeadingFix());
    QCOMPARE(rig.log, QStringList({"s started 22", "s finished 22 0"}));

    // The next use shows the next day.
    rig.command.TimerTimeout();
    QCOMPARE(rig.clock.settings, QList<std::int64_t>({1487344412, 1487430812}));
}

void TestDemoModeCommand::AQuickSecondExecuteGivesOneTimeout()
{
    Rig rig;
    QSignalSpy finished(&rig.command, &Command::ExecuteFinished);
    rig.command.Execute();
    rig.command.Execute();
    QVERIFY(finished.wait(3000));
    // Give a second timer, had there been one, the time to fire.
    QTest::qWait(300);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rig.clock.settings.size(), 1);
}

void TestDemoModeCommand::ARefusedClockStillCompletes()
{
    Rig rig;
    rig.clock.refuseSetting = true;
    DebugCapture debug;
    rig.command.Execute();
    rig.command.TimerTimeout();
    QVERIFY(debug.Lines().contains(QStringLiteral("failed to set time of day")));
    QCOMPARE(rig.model.gps.geolocation.LatitudeInDegreesNorth(), 45.4642);
    QCOMPARE(rig.log.last(), QStringLiteral("s finished 22 0"));

    // A clock that cannot be read is not set.
    rig.clock.refuseSetting = false;
    rig.clock.readable = false;
    rig.command.TimerTimeout();
    QVERIFY(debug.Lines().contains(QStringLiteral("Failed to retrieve system time")));
    QVERIFY(rig.clock.settings.isEmpty());
}

void TestDemoModeCommand::NothingBeforeConstruct()
{
    RecordingClock clock;
    ScopedEffect<ISystemClock> effect(DeviceEffects::Clock(), &clock);
    DemoModeCommand command;
    QSignalSpy started(&command, &Command::ExecuteStarted);
    command.Execute();
    QCOMPARE(started.count(), 0);
    QVERIFY(!command.findChild<QTimer*>()->isActive());
}

void TestDemoModeCommand::EveryUseIsAValidDate()
{
    // Five uses so far (17 to 21 February): the thirteenth use is the first of March, and
    // the next ones go on in March.
    QDate date;
    for (int use = 6; use <= 13; ++use)
        date = DemoModeCommand::NextDemoDate();
    QCOMPARE(date, QDate(2017, 3, 1));
    QCOMPARE(DemoModeCommand::NextDemoDate(), QDate(2017, 3, 2));
}

TARVELL_GUI_TEST_MAIN(TestDemoModeCommand)
#include "tst_demomodecommand.moc"

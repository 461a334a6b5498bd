/*
 * Checks that the two test drivers, once subscribed to a fake application's tick list, move a
 * battery model and an orientation model through their simulated cycles. Each test builds a
 * provider, a model and a driver in that order. RunTicks then calls every subscribed recipient
 * once per tick, as the animation timer would. The drivers are declared last, so they are
 * destroyed first and leave the tick list while provider and model still exist. The other tests
 * check that drivers unsubscribe when destroyed and that drivers without a model or provider
 * ignore ticks.
 */
#include "BatteryModel.h"
#include "BatteryTestDriver.h"
#include "FakeApplicationModel.h"
#include "OrientationModel.h"
#include "OrientationTestDriver.h"
#include "TarvellTest.h"

namespace
{
// Runs the given number of GUI animation ticks through the subscriptions, as the main
// window's timer would.
void RunTicks(FakeApplicationModel& provider, int ticks)
{
    // A tick count of zero or less runs nothing, which is how the "start: full" row sees the state
    // the driver sets up on construction.
    for (int i = 0; i < ticks; ++i) {
        // Each tick walks a snapshot of the list, so a recipient that joins or leaves during
        // AnimationTimerFired does not change the list being iterated.
        const QList<IAnimationTimerRecipient*> recipients = provider.tickRecipients;
        for (IAnimationTimerRecipient* recipient : recipients)
            recipient->AnimationTimerFired(200);
    }
}
}

class TestTestDrivers : public QObject
{
    Q_OBJECT

private slots:
    void batteryRunsDownAndUp_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("charging");
        // The level falls one per tick from 100. On the tick after reaching 0 it starts charging
        // and climbs one per tick. On the tick after 100 it falls again, so one cycle is 200
        // ticks. Low means 33 or below in either direction: 66 ticks give 34, not low; 67 give 33,
        // low.
        QTest::newRow("start: full") << 0 << 100 << false << false;
        QTest::newRow("first tick") << 1 << 99 << false << false;
        QTest::newRow("34 is not low") << 66 << 34 << false << false;
        QTest::newRow("33 is low") << 67 << 33 << true << false;
        QTest::newRow("empty") << 100 << 0 << true << false;
        QTest::newRow("charging from empty") << 101 << 1 << true << true;
        QTest::newRow("charging past low") << 134 << 34 << false << true;
        QTest::newRow("full again") << 200 << 100 << false << true;
        QTest::newRow("running down again") << 201 << 99 << false << false;
        QTest::newRow("second time empty") << 300 << 0 << true << false;
    }

    // Every row starts from new objects, so the tick count in the row is measured from a full
    // battery.
    void batteryRunsDownAndUp()
    {
        QFETCH(int, ticks);
        QFETCH(int, level);
        QFETCH(bool, low);
        QFETCH(bool, charging);
        FakeApplicationModel provider;
        BatteryModel battery;
        BatteryTestDriver driver(&provider, &battery);
        RunTicks(provider, ticks);
        // Even with zero ticks the state must already be known, so the driver sets it when
        // constructed.
        QVERIFY(battery.IsBatteryStateKnown());
        QCOMPARE(battery.GetBatteryLevel(), level);
        QCOMPARE(battery.IsBatteryLow(), low);
        QCOMPARE(battery.IsCharging(), charging);
    }

    // 450 ticks pass both turning points twice (empty at 100 and 300, full at 200 and 400), so an
    // overshoot past 0 or 100 at either end fails. The message carries the offending level.
    void batteryStaysWithinRange()
    {
        FakeApplicationModel provider;
        BatteryModel battery;
        BatteryTestDriver driver(&provider, &battery);
        for (int tick = 0; tick < 450; ++tick) {
            RunTicks(provider, 1);
            QVERIFY2(battery.GetBatteryLevel() >= 0 && battery.GetBatteryLevel() <= 100,
                     qPrintable(QString::number(battery.GetBatteryLevel())));
        }
    }

    // Azimuth grows one degree per tick and wraps to 0 at 360. Tilt and roll grow at the same rate
    // but are folded into the range above -180 up to 180: 180 stays 180, 181 becomes -179.
    void orientationTurnsOneDegreePerTick_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<float>("azimuth");
        QTest::addColumn<float>("tiltAndRoll");
        QTest::newRow("first tick") << 1 << 1.0f << 1.0f;
        QTest::newRow("half turn") << 180 << 180.0f << 180.0f;
        QTest::newRow("past half a turn tilt and roll fold") << 181 << 181.0f << -179.0f;
        QTest::newRow("full turn") << 360 << 0.0f << 0.0f;
    }

    void orientationTurnsOneDegreePerTick()
    {
        QFETCH(int, ticks);
        QFETCH(float, azimuth);
        QFETCH(float, tiltAndRoll);
        FakeApplicationModel provider;
        OrientationModel orientationModel;
        OrientationTestDriver driver(&provider, &orientationModel);
        RunTicks(provider, ticks);
        const MutableOrientation* orientation = orientationModel.GetOrientation();
        // All three angles must be valid before their values are compared.
        QVERIFY(orientation->AllAnglesValid());
        QCOMPARE(orientation->AzimuthInDegrees(), azimuth);
        QCOMPARE(orientation->TiltInDegrees(), tiltAndRoll);
        QCOMPARE(orientation->RollInDegrees(), tiltAndRoll);
    }

    // A driver that is gone gets no more ticks.
    void driversLeaveTheTickWhenDeleted()
    {
        FakeApplicationModel provider;
        BatteryModel battery;
        OrientationModel orientationModel;
        {
            // The inner scope destroys both drivers before the checks below. A size of 2 shows
            // each constructor subscribes exactly once.
            BatteryTestDriver battteryDriver(&provider, &battery);
            OrientationTestDriver orientationDriver(&provider, &orientationModel);
            QCOMPARE(provider.tickRecipients.size(), 2);
        }
        QVERIFY(provider.tickRecipients.isEmpty());
        RunTicks(provider, 1);
        // The battery still reads 100, so the tick after destruction reached no driver.
        QCOMPARE(battery.GetBatteryLevel(), 100);
    }

    // There are no assertions: the test passes if nothing crashes. Drivers with a null model still
    // subscribe and receive three ticks. The driver with a null provider never subscribes, so it
    // is fired by hand instead.
    void withoutModelsTicksDoNothing()
    {
        FakeApplicationModel provider;
        BatteryTestDriver batteryDriver(&provider, nullptr);
        OrientationTestDriver orientationDriver(&provider, nullptr);
        RunTicks(provider, 3);
        BatteryTestDriver unticked(nullptr, nullptr);
        unticked.AnimationTimerFired(200);
    }
};

TARVELL_TEST_MAIN(TestTestDrivers)
#include "tst_testdrivers.moc"

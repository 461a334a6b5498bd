/*
 * Checks TestPowerModel, whose power-off request level rises by one on each timer event until it
 * stays at 3. ClearPowerOffRequest sets it back to 0, and it rises again from there. Step delivers
 * timer events synchronously so levels can be counted exactly. One test instead waits for the
 * model's own timer. The brightness, external power and power state answers are fixed.
 */
#include "TarvellTest.h"
#include "TestPowerModel.h"

#include <QTimerEvent>

namespace
{
// sendEvent delivers each event synchronously, so the level has already moved when the loop ends.
void Step(TestPowerModel& model, int steps)
{
    for (int i = 0; i < steps; ++i) {
        QTimerEvent step(0);
        QCoreApplication::sendEvent(&model, &step);
    }
}
}

class TestTestPowerModel : public QObject
{
    Q_OBJECT

private slots:
    void requestBuildsUpOverThreeSteps_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("level");
        // Zero steps leave the level at 0. It equals the step count up to 3 and then holds at 3,
        // as in the ten-step row.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("two steps: not yet requested") << 2 << 2;
        QTest::newRow("three steps: requested") << 3 << 3;
        QTest::newRow("stays at 3") << 10 << 3;
    }

    void requestBuildsUpOverThreeSteps()
    {
        QFETCH(int, steps);
        QFETCH(int, level);
        TestPowerModel model;
        Step(model, steps);
        QCOMPARE(model.GetPowerOffRequest(), level);
    }

    void clearedRequestBuildsUpAgain()
    {
        TestPowerModel model;
        // Five steps already hit the cap. After clearing, two steps give 2, which shows the count
        // restarts from zero.
        Step(model, 5);
        model.ClearPowerOffRequest();
        QCOMPARE(model.GetPowerOffRequest(), 0);
        Step(model, 2);
        QCOMPARE(model.GetPowerOffRequest(), 2);
    }

    // The steps come from the model's own 500 ms timer.
    void requestedAfterAboutOneAndAHalfSeconds()
    {
        TestPowerModel model;
        // Three 500 ms steps take about 1.5 s; the 5 s timeout leaves a wide margin.
        QTRY_COMPARE_WITH_TIMEOUT(model.GetPowerOffRequest(), 3, 5000);
    }

    void fixedAnswers()
    {
        TestPowerModel model;
        // The requested 90 is ignored and brightness stays at 50.
        model.SetBrightness(90);
        QCOMPARE(model.GetBrightness(), 50u);
        QVERIFY(!model.IsExternalPowerPresent());
        // With no external power the state is reported as critical.
        QCOMPARE(model.GetPowerState(), PowerStateCritical);
        // Nothing is switched off on a host.
        model.PowerOff();
        model.Reboot();
    }
};

TARVELL_TEST_MAIN(TestTestPowerModel)
#include "tst_testpowermodel.moc"

/*
 * Checks TestFirmwareUpgradeModel, which after StartUpgrade advances its progress one percent per
 * timer event and then completes on the event after reaching 100. Step sends QTimerEvents straight
 * to the model with sendEvent. Delivery is synchronous, so the tests count steps exactly without
 * waiting for the real timer. Only progressRunsOnItsOwnTimer relies on the model's own timer.
 * ResetUpgrade is the only call seen to clear both the in-progress and complete flags.
 */
#include "TarvellTest.h"
#include "TestFirmwareUpgradeModel.h"

#include <QTimerEvent>

namespace
{
void Step(TestFirmwareUpgradeModel& model, int steps)
{
    for (int i = 0; i < steps; ++i) {
        // The event carries id 0 rather than the id of the model's own timer. The model still
        // advances, so each step has taken effect when sendEvent returns.
        QTimerEvent step(0);
        QCoreApplication::sendEvent(&model, &step);
    }
}
}

class TestTestFirmwareUpgradeModel : public QObject
{
    Q_OBJECT

private slots:
    void startAndReset()
    {
        TestFirmwareUpgradeModel model;
        QVERIFY(!model.IsUpgradeInProgress());
        QVERIFY(!model.IsUpgradeComplete());
        QCOMPARE(model.GetUpgradeProgress(), 0);

        // StartUpgrade reports success, and progress stays at 0 until the first step arrives.
        QVERIFY(model.StartUpgrade());
        QVERIFY(model.IsUpgradeInProgress());
        QVERIFY(!model.IsUpgradeComplete());
        QCOMPARE(model.GetUpgradeProgress(), 0);

        // The hundredth step brings progress to 100, and the 101st marks the upgrade complete.
        Step(model, 101);
        QVERIFY(model.IsUpgradeComplete());
        model.ResetUpgrade();
        QVERIFY(!model.IsUpgradeInProgress());
        QVERIFY(!model.IsUpgradeComplete());
        QCOMPARE(model.GetUpgradeProgress(), 0);
    }

    // A hundred steps reach 100 percent; the step after completes the upgrade.
    void progressSteps_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("progress");
        QTest::addColumn<bool>("complete");
        QTest::newRow("one step") << 1 << 1 << false;
        QTest::newRow("99 steps") << 99 << 99 << false;
        QTest::newRow("100 steps") << 100 << 100 << false;
        QTest::newRow("101 steps") << 101 << 100 << true;
        // Steps after completion leave progress at 100 rather than counting on.
        QTest::newRow("steps after completion") << 150 << 100 << true;
    }

    void progressSteps()
    {
        QFETCH(int, steps);
        QFETCH(int, progress);
        QFETCH(bool, complete);
        TestFirmwareUpgradeModel model;
        model.StartUpgrade();
        Step(model, steps);
        QCOMPARE(model.GetUpgradeProgress(), progress);
        QCOMPARE(model.IsUpgradeComplete(), complete);
        // The upgrade still counts as in progress once complete; only a reset clears that.
        QVERIFY(model.IsUpgradeInProgress());
    }

    // Started, the upgrade moves by itself; reset, it stands still.
    void progressRunsOnItsOwnTimer()
    {
        TestFirmwareUpgradeModel model;
        model.StartUpgrade();
        // Starting a running upgrade again must not stop the progress from growing.
        model.StartUpgrade();
        // Waits up to 3 s for at least two steps from the model's own timer.
        QTRY_VERIFY_WITH_TIMEOUT(model.GetUpgradeProgress() >= 2, 3000);
        model.ResetUpgrade();
        // After the reset, progress must still be 0 once 350 ms have passed. This shows the reset
        // stops the steps instead of only zeroing the count.
        QTest::qWait(350);
        QCOMPARE(model.GetUpgradeProgress(), 0);
    }
};

TARVELL_TEST_MAIN(TestTestFirmwareUpgradeModel)
#include "tst_testfirmwareupgrademodel.moc"

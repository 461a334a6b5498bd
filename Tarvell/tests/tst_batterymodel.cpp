/*
 * Checks the battery model through its getters and its change notifications. A fresh model reports
 * a full battery that is not low, not charging and not yet known. Each SetBatteryState call stores
 * all three values, marks the state known and notifies every subscriber once, even when the values
 * have not changed. A later reading overwrites an earlier one. Each test builds its own model, so
 * no state passes between tests.
 */
#include "BatteryModel.h"
#include "TarvellTest.h"

namespace
{
// Counts notifications so a test can check how many times the model announced a change; the model
// pointer it receives is ignored.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};
}

class TestBatteryModel : public QObject
{
    Q_OBJECT

private slots:
    void beforeAnyReadingTheStateIsUnknownAndFull()
    {
        BatteryModel model;
        QCOMPARE(model.GetBatteryLevel(), 100);
        QVERIFY(!model.IsBatteryLow());
        QVERIFY(!model.IsCharging());
        QVERIFY(!model.IsBatteryStateKnown());
    }

    void everyReadingIsStoredAndAnnounced_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("charging");
        // A reading equal to the start values still makes the state known, which is false on a
        // fresh model.
        QTest::newRow("the values it starts with") << 100 << false << false;
        QTest::newRow("low, not charging") << 20 << true << false;
        QTest::newRow("charging") << 57 << false << true;
        QTest::newRow("empty and charging") << 0 << true << true;
    }

    void everyReadingIsStoredAndAnnounced()
    {
        QFETCH(int, level);
        QFETCH(bool, low);
        QFETCH(bool, charging);
        BatteryModel model;
        CountingObserver observer;
        model.SubscribeForChangeNotifications(&observer);

        model.SetBatteryState(level, low, charging);
        QCOMPARE(observer.calls, 1);
        QCOMPARE(model.GetBatteryLevel(), level);
        QCOMPARE(model.IsBatteryLow(), low);
        QCOMPARE(model.IsCharging(), charging);
        QVERIFY(model.IsBatteryStateKnown());

        // The same reading again is still a reading: the icon and the power model hear of it.
        model.SetBatteryState(level, low, charging);
        QCOMPARE(observer.calls, 2);
        QVERIFY(model.IsBatteryStateKnown());
        // The observer is declared after the model, so it is destroyed first; unsubscribing here
        // leaves the model holding no pointer to it.
        model.UnSubscribeFromChangeNotifications(&observer);
    }

    void laterReadingsReplaceEarlierOnes()
    {
        BatteryModel model;
        // The first reading sets both flags and the second clears them, so each value must be
        // replaced, not combined.
        model.SetBatteryState(20, true, true);
        model.SetBatteryState(80, false, false);
        QCOMPARE(model.GetBatteryLevel(), 80);
        QVERIFY(!model.IsBatteryLow());
        QVERIFY(!model.IsCharging());
        QVERIFY(model.IsBatteryStateKnown());
    }
};

TARVELL_TEST_MAIN(TestBatteryModel)
#include "tst_batterymodel.moc"

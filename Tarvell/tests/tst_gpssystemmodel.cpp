/*
 * Tests GpsSystemModel with Qt Test data-driven slots: each *_data slot fills a table, and QtTest
 * runs the slot of the same name once per row, reading the columns by name with QFETCH. Each test
 * builds a fresh model from a satellite-system id and feeds it a satellite count, heading fix,
 * dual-antenna tracking and hub quality. It then compares the resulting names, state and signal
 * quality. A local observer counts change notifications, so the last test can show that only
 * UpdateSatellites notifies.
 */
#include "GpsSystemModel.h"
#include "TarvellTest.h"

#include <limits>

namespace
{
// Counts how often the model notified it; the model pointer is ignored because only one model is
// observed.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};
}

class TestGpsSystemModel : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("longName");
        QTest::newRow("Galileo") << 0u << "GAL" << "Gallileo";
        QTest::newRow("GLONASS") << 1u << "GLO" << "Glosnass";
        QTest::newRow("BeiDou") << 2u << "BEI" << "BeiDou";
        QTest::newRow("GPS") << 3u << "GPS" << "Global Positioningin System";
        QTest::newRow("unknown id") << 7u << "???" << "???";
    }

    void names()
    {
        QFETCH(unsigned, id);
        QFETCH(QString, shortName);
        QFETCH(QString, longName);
        // The id is cast from unsigned so that out-of-range ids such as 7 can be passed in.
        GpsSystemModel model(static_cast<SatelliteSystemId>(id));
        QCOMPARE(static_cast<unsigned>(model.GetSystemId()), id);
        QCOMPARE(QString::fromLatin1(model.GetShortName()), shortName);
        QCOMPARE(QString::fromLatin1(model.GetLongName()), longName);
    }

    void startsSearchingWithoutSatellites()
    {
        GpsSystemModel model(SatelliteSystemIdGps);
        QVERIFY(!model.HasSatelliteData());
        QVERIFY(!model.HasHeadingFix());
        QCOMPARE(model.GetSatelliteCount(), 0u);
        QCOMPARE(model.GetSignalQuality(), 0u);
        QCOMPARE(model.GetState(), GpsSystemStateSearching);
    }

    void state_data()
    {
        QTest::addColumn<unsigned>("count");
        QTest::addColumn<bool>("headingFix");
        QTest::addColumn<bool>("dualAntenna");
        // The expected state is stored as int and compared as int in state().
        QTest::addColumn<int>("state");
        QTest::newRow("3 with heading fix") << 3u << true << false << int(GpsSystemStateLocked);
        QTest::newRow("3 with heading fix, two antennas") << 3u << true << true << int(GpsSystemStateLockedWithTwoAntennas);
        // A lock needs at least two satellites and a heading fix. One satellite with a fix, or
        // twelve without one, still searches. Dual-antenna tracking picks the two-antenna variant
        // of either state.
        QTest::newRow("2 is enough to lock") << 2u << true << false << int(GpsSystemStateLocked);
        QTest::newRow("1 with heading fix") << 1u << true << false << int(GpsSystemStateSearching);
        QTest::newRow("1 with heading fix, two antennas")
            << 1u << true << true << int(GpsSystemStateSearchingWithTwoAntennas);
        QTest::newRow("12 without heading fix") << 12u << false << false << int(GpsSystemStateSearching);
        QTest::newRow("12 without heading fix, two antennas")
            << 12u << false << true << int(GpsSystemStateSearchingWithTwoAntennas);
    }

    void state()
    {
        QFETCH(unsigned, count);
        QFETCH(bool, headingFix);
        QFETCH(bool, dualAntenna);
        QFETCH(int, state);
        GpsSystemModel model(SatelliteSystemIdGlonass);
        model.UpdateSatellites(true, count);
        model.SetHeadingFix(headingFix);
        if (dualAntenna)
            model.SetDualAntennaTracking();
        QCOMPARE(int(model.GetState()), state);
    }

    void signalQuality_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<unsigned>("count");
        QTest::addColumn<bool>("hubRunning");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<unsigned>("quality");
        // Without the hub, quality is 10 per satellite: 3 give 30 and the 0.9 fraction is ignored,
        // while 11 give 110, capped to 100. The count 4000000000 must also give 100, so the
        // scaling must not wrap the unsigned value.
        QTest::newRow("10 percent a satellite") << 3u << 3u << false << 0.9 << 30u;
        QTest::newRow("ten satellites") << 3u << 10u << false << 0.0 << 100u;
        QTest::newRow("capped at 100") << 3u << 11u << false << 0.0 << 100u;
        QTest::newRow("huge count") << 1u << 4000000000u << false << 0.0 << 100u;
        // For GPS (id 3) with the hub running, quality is the fraction times 100 with decimals
        // dropped, and the count is ignored. So 0.456 gives 45, -0.2 gives 20, 1.7 is capped to
        // 100, NaN gives 0, infinity gives 100, and 0.0 gives 0 rather than 9 × 10.
        QTest::newRow("GPS, hub running: its quality") << 3u << 3u << true << 0.456 << 45u;
        QTest::newRow("GPS, hub running: sign dropped") << 3u << 3u << true << -0.2 << 20u;
        QTest::newRow("GPS, hub running: capped") << 3u << 3u << true << 1.7 << 100u;
        QTest::newRow("GPS, hub running: none") << 3u << 9u << true << 0.0 << 0u;
        QTest::newRow("GPS, hub running: not a number") << 3u << 9u << true << std::numeric_limits<double>::quiet_NaN()
                                                        << 0u;
        QTest::newRow("GPS, hub running: infinite") << 3u << 9u << true << std::numeric_limits<double>::infinity()
                                                    << 100u;
        // The hub only affects GPS: GLONASS with 4 satellites gives 40 and BeiDou with 5 gives 50,
        // whatever the fraction.
        QTest::newRow("GLONASS ignores the hub") << 1u << 4u << true << 0.9 << 40u;
        QTest::newRow("BeiDou ignores the hub") << 2u << 5u << true << 0.9 << 50u;
    }

    void signalQuality()
    {
        QFETCH(unsigned, id);
        QFETCH(unsigned, count);
        QFETCH(bool, hubRunning);
        QFETCH(double, fraction);
        QFETCH(unsigned, quality);
        GpsSystemModel model(static_cast<SatelliteSystemId>(id));
        model.UpdateSatellites(true, count);
        model.SetHubQuality(hubRunning, fraction);
        QCOMPARE(model.GetSignalQuality(), quality);
    }

    // When the hub stops, GPS falls back to the satellite count.
    void gpsQualityFollowsTheHubRunFlag()
    {
        GpsSystemModel model(SatelliteSystemIdGps);
        model.UpdateSatellites(true, 6);
        // While the hub runs, 0.95 gives 95. Once it stops, the same fraction is ignored and 6
        // satellites give 60.
        model.SetHubQuality(true, 0.95);
        QCOMPARE(model.GetSignalQuality(), 95u);
        model.SetHubQuality(false, 0.95);
        QCOMPARE(model.GetSignalQuality(), 60u);
    }

    // Only new satellite counts reach the observers; every other input waits for the
    // next count or the observer's own refresh.
    void onlySatelliteUpdatesNotify()
    {
        GpsSystemModel model(SatelliteSystemIdGps);
        CountingObserver display;
        // The observer is unsubscribed at the end because it is destroyed before the model, which
        // would otherwise keep a pointer to it.
        model.SubscribeForChangeNotifications(&display);

        model.UpdateSatellites(true, 5);
        QCOMPARE(display.calls, 1);
        QVERIFY(model.HasSatelliteData());
        QCOMPARE(model.GetSatelliteCount(), 5u);
        // Repeating the same count still notifies, so updates are not filtered for change.
        model.UpdateSatellites(true, 5);
        QCOMPARE(display.calls, 2);

        QCOMPARE(model.GetState(), GpsSystemStateSearching);
        model.SetHeadingFix(true);
        QCOMPARE(model.GetState(), GpsSystemStateLocked);
        model.SetDualAntennaTracking();
        QCOMPARE(model.GetState(), GpsSystemStateLockedWithTwoAntennas);
        model.SetHubQuality(true, 0.5);
        QCOMPARE(model.GetSignalQuality(), 50u);
        // The heading fix, dual antenna and hub setters changed state and quality, yet the count
        // stays at 2.
        QCOMPARE(display.calls, 2);

        // Passing false with a zero count clears the satellite data and notifies once more.
        model.UpdateSatellites(false, 0);
        QCOMPARE(display.calls, 3);
        QVERIFY(!model.HasSatelliteData());
        // Nothing clears the two-antenna flag.
        QCOMPARE(model.GetState(), GpsSystemStateSearchingWithTwoAntennas);
        model.UnSubscribeFromChangeNotifications(&display);
    }
};

TARVELL_TEST_MAIN(TestGpsSystemModel)
#include "tst_gpssystemmodel.moc"

/*
 * Qt Test cases for Height, which holds a value and a validity flag for each of five sources (keys
 * 0 to 4) plus an active source key. The constructor stores its value only under the given source.
 * Each per-source setter stores its value, marks it valid and notifies on every call, while
 * choosing the active source is silent. SetActiveSourceHeight writes into the active source and
 * does nothing for keys outside the five. Getters report validity through an out-pointer and
 * return 0.0 when that pointer is null. ReadSource and WriteSource map integer keys to the
 * per-source accessors so tests can loop over all sources.
 */
#include "Height.h"
#include "TarvellTest.h"

namespace
{
// Counts notifications only; the sending model is ignored.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel*) override { ++calls; }
};

// Reads one source through its own getter (keys 0..4).
double ReadSource(const Height& height, int key, bool* valid)
{
    // Any key other than 0 to 3 falls to AGL, so callers must pass only 0 to 4 to reach each
    // source once.
    switch (key) {
    case 0: return height.RangefinderHeight(valid);
    case 1: return height.GPSHeight(valid);
    case 2: return height.ManualHeight(valid);
    case 3: return height.LegacyHeight(valid);
    default: return height.AGLHeight(valid);
    }
}

// Uses the same key-to-source mapping as ReadSource, so a write and a read with the same key meet
// the same source.
void WriteSource(Height& height, int key, double value)
{
    switch (key) {
    case 0: height.SetRangefinderHeight(value); break;
    case 1: height.SetGPSHeight(value); break;
    case 2: height.SetManualHeight(value); break;
    case 3: height.SetLegacyHeight(value); break;
    default: height.SetAGLHeight(value); break;
    }
}
}

// Registering HeightSource lets it be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(HeightSource)

class TestHeight : public QObject
{
    Q_OBJECT

private slots:
    // One row per source key, 0 to 4.
    void constructionStoresOnlyTheActiveSource_data()
    {
        QTest::addColumn<int>("key");
        for (int key = 0; key <= 4; ++key)
            QTest::addRow("source %d", key) << key;
    }

    // Construction writes only the chosen source. Every other source reads 0.0 and invalid, and
    // the active source value equals the constructor value.
    void constructionStoresOnlyTheActiveSource()
    {
        QFETCH(int, key);
        const Height height(12.5, static_cast<HeightSource>(key));
        QCOMPARE(static_cast<int>(height.ActiveHeightSourceKey()), key);
        for (int other = 0; other <= 4; ++other) {
            bool valid = other != key; // must be overwritten
            const double value = ReadSource(height, other, &valid);
            QCOMPARE(valid, other == key);
            QCOMPARE(value, other == key ? 12.5 : 0.0);
        }
        bool valid = false;
        QCOMPARE(height.ActiveHeightSourceValue(&valid), 12.5);
        QVERIFY(valid);
    }

    // With the Unknown source every getter gives 0.0 and invalid, and the name is "Unknown".
    // SetActiveSourceHeight then stores nothing and sends no notification.
    void unknownSourceHoldsNothing()
    {
        Height height(0.0, HeightSource::Unknown);
        CountingObserver observer;
        height.SubscribeForChangeNotifications(&observer);
        for (int key = 0; key <= 4; ++key) {
            bool valid = true;
            QCOMPARE(ReadSource(height, key, &valid), 0.0);
            QVERIFY(!valid);
        }
        bool valid = true;
        QCOMPARE(height.ActiveHeightSourceValue(&valid), 0.0);
        QVERIFY(!valid);
        QCOMPARE(height.ActiveHeightSourceName(), QStringLiteral("Unknown"));

        height.SetActiveSourceHeight(3.0);
        QCOMPARE(observer.calls, 0);
        for (int key = 0; key <= 4; ++key) {
            QCOMPARE(ReadSource(height, key, &valid), 0.0);
            QVERIFY(!valid);
        }
    }

    void settersStoreValidateAndNotify_data()
    {
        QTest::addColumn<int>("key");
        for (int key = 0; key <= 4; ++key)
            QTest::addRow("source %d", key) << key;
    }

    // Each setter accepts a negative value, notifies once and marks only its own source valid.
    // HeightValueByKey agrees with the per-source getter for every key. A repeated identical write
    // notifies again, and the setter never changes the active key.
    void settersStoreValidateAndNotify()
    {
        QFETCH(int, key);
        Height height(0.0, HeightSource::Unknown);
        CountingObserver observer;
        height.SubscribeForChangeNotifications(&observer);
        WriteSource(height, key, -4.25); // no range check
        QCOMPARE(observer.calls, 1);
        for (int other = 0; other <= 4; ++other) {
            bool valid = false;
            QCOMPARE(ReadSource(height, other, &valid), other == key ? -4.25 : 0.0);
            QCOMPARE(valid, other == key);
            QCOMPARE(height.HeightValueByKey(static_cast<HeightSource>(other), &valid), other == key ? -4.25 : 0.0);
            QCOMPARE(valid, other == key);
        }
        // The same value again still notifies.
        WriteSource(height, key, -4.25);
        QCOMPARE(observer.calls, 2);
        // The active source did not move.
        QCOMPARE(height.ActiveHeightSourceKey(), HeightSource::Unknown);
    }

    // SetActiveSourceHeight writes into whichever source is active at the time of the call.
    // Switching the active source leaves earlier values stored and valid.
    void activeSourceSetterFollowsTheKey()
    {
        Height height(0.0, HeightSource::Unknown);
        CountingObserver observer;
        height.SubscribeForChangeNotifications(&observer);
        height.SetActiveHeightSourceByKey(HeightSource::Rangefinder);
        QCOMPARE(observer.calls, 0); // choosing the source is silent
        height.SetActiveSourceHeight(7.0);
        QCOMPARE(observer.calls, 1);
        bool valid = false;
        QCOMPARE(height.RangefinderHeight(&valid), 7.0);
        QVERIFY(valid);
        QCOMPARE(height.ManualHeight(&valid), 0.0);
        QVERIFY(!valid);

        height.SetActiveHeightSourceByKey(HeightSource::Agl);
        height.SetActiveSourceHeight(2.0);
        QCOMPARE(height.AGLHeight(&valid), 2.0);
        QVERIFY(valid);
        QCOMPARE(height.RangefinderHeight(&valid), 7.0); // earlier value stays valid
        QVERIFY(valid);
        QCOMPARE(height.ActiveHeightSourceValue(&valid), 2.0);
    }

    // With a null flag pointer the result is 0.0 even for a source holding 9.5, and an
    // out-of-range key such as 9 is handled the same way.
    void nullFlagPointerGivesZero()
    {
        const Height height(9.5, HeightSource::Gps);
        QCOMPARE(height.GPSHeight(nullptr), 0.0);
        QCOMPARE(height.ActiveHeightSourceValue(nullptr), 0.0);
        QCOMPARE(height.HeightValueByKey(HeightSource::Gps, nullptr), 0.0);
        QCOMPARE(height.HeightValueByKey(static_cast<HeightSource>(9), nullptr), 0.0);
    }

    // Keys that are not one of the five sources: Unknown, a small gap value, a large value and a
    // negative value.
    void keysOutsideTheSourcesGiveNothing_data()
    {
        QTest::addColumn<HeightSource>("key");
        QTest::newRow("unknown") << HeightSource::Unknown;
        QTest::newRow("7") << static_cast<HeightSource>(7);
        QTest::newRow("large") << static_cast<HeightSource>(1000000);
        QTest::newRow("negative") << static_cast<HeightSource>(-1);
    }

    // An unknown key is stored as given, and the direct setters still work (five writes, five
    // notifications). Lookup by that key, the active value and SetActiveSourceHeight all find
    // nothing. The last one neither notifies nor disturbs the stored values 1 to 5.
    void keysOutsideTheSourcesGiveNothing()
    {
        QFETCH(HeightSource, key);
        Height height(6.0, key);
        QCOMPARE(height.ActiveHeightSourceKey(), key);
        CountingObserver observer;
        height.SubscribeForChangeNotifications(&observer);
        for (int other = 0; other <= 4; ++other)
            WriteSource(height, other, 1.0 + other);
        QCOMPARE(observer.calls, 5);

        bool valid = true;
        QCOMPARE(height.HeightValueByKey(key, &valid), 0.0);
        QVERIFY(!valid);
        valid = true;
        QCOMPARE(height.ActiveHeightSourceValue(&valid), 0.0);
        QVERIFY(!valid);
        QCOMPARE(height.ActiveHeightSourceName(), QStringLiteral("Unknown"));
        height.SetActiveSourceHeight(42.0);
        QCOMPARE(observer.calls, 5);
        for (int other = 0; other <= 4; ++other)
            QCOMPARE(ReadSource(height, other, &valid), 1.0 + other);
    }

    // Display names per key; note the strings "GPS AMSL" and "AGL Height". Key 6, like Unknown,
    // falls back to "Unknown".
    void sourceNames_data()
    {
        QTest::addColumn<HeightSource>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << HeightSource::Rangefinder << "Rangefinder";
        QTest::newRow("1") << HeightSource::Gps << "GPS AMSL";
        QTest::newRow("2") << HeightSource::Manual << "Manual";
        QTest::newRow("3") << HeightSource::Legacy << "Legacy";
        QTest::newRow("4") << HeightSource::Agl << "AGL Height";
        QTest::newRow("5") << HeightSource::Unknown << "Unknown";
        QTest::newRow("6") << static_cast<HeightSource>(6) << "Unknown";
    }

    // The name follows whatever key was last set as active.
    void sourceNames()
    {
        QFETCH(HeightSource, key);
        QFETCH(QString, name);
        Height height(0.0, HeightSource::Unknown);
        height.SetActiveHeightSourceByKey(key);
        QCOMPARE(height.ActiveHeightSourceName(), name);
    }
};

TARVELL_TEST_MAIN(TestHeight)
#include "tst_height.moc"

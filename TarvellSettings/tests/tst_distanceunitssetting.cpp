/*
 * Tests DistanceUnitsSetting's two values, metres and feet: their names and abbreviations,
 * conversions between metres and each system's small and large unit, and the two text formats for
 * distances. GetFormattedDistance keeps the small unit with one decimal even at 25 km.
 * GetFormattedPathDistance picks a band and switches to the large unit with fewer decimals as the
 * distance grows. The last test drives the feet default through an EnumeratedSetting and reaches
 * the formatter through IDistanceUnitsSetting.
 */
#include "DistanceUnitsSetting.h"
#include "TarvellTest.h"

namespace
{
DistanceUnitsSetting* Metres()
{
    // Index 0 is metres and index 1 is feet, as valuesAreMetresThenFeet checks.
    return DistanceUnitsSetting::AllValues().at(0);
}

DistanceUnitsSetting* Feet()
{
    return DistanceUnitsSetting::AllValues().at(1);
}

DistanceUnitsSetting* Units(bool metric)
{
    // Lets data rows pick the system with a bool column.
    return metric ? Metres() : Feet();
}
}

class TestDistanceUnitsSetting : public QObject
{
    Q_OBJECT

private slots:
    void valuesAreMetresThenFeet()
    {
        const QVector<DistanceUnitsSetting*>& all = DistanceUnitsSetting::AllValues();
        QCOMPARE(all.size(), 2);

        QCOMPARE(all.at(0)->DisplayName(), QStringLiteral("Meters (m)"));
        QCOMPARE(all.at(0)->AsciiMetadataName(), QStringLiteral("Meters (m)"));
        QCOMPARE(all.at(0)->Abreviation(), QStringLiteral("m"));
        QCOMPARE(all.at(0)->LargeAbreviation(), QStringLiteral("Km"));
        QCOMPARE(all.at(0)->KeyValue(), 0u);

        QCOMPARE(all.at(1)->DisplayName(), QStringLiteral("Feet (ft)"));
        QCOMPARE(all.at(1)->AsciiMetadataName(), QStringLiteral("Feet (ft)"));
        QCOMPARE(all.at(1)->Abreviation(), QStringLiteral("ft"));
        QCOMPARE(all.at(1)->LargeAbreviation(), QStringLiteral("mi"));
        QCOMPARE(all.at(1)->KeyValue(), 1u);

        // Feet, not metres, is the default value.
        QCOMPARE(DistanceUnitsSetting::DefaultValue(), all.at(1));
        // The display name seen through either interface is the same text.
        const IDistanceUnitsSetting* asUnits = Feet();
        const IEnumeratedSettingValue* asValue = Feet();
        // Comparing addresses checks that both interfaces hand back a reference to the same
        // QString object, not equal copies.
        QCOMPARE(&asUnits->DisplayName(), &asValue->DisplayName());
    }

    void conversions()
    {
        // QCOMPARE on doubles is a fuzzy relative comparison, so results off by rounding in the
        // last digits still pass.
        QCOMPARE(Metres()->ConvertToUnitSystem(12.5), 12.5);
        QCOMPARE(Metres()->ConvertToLargeUnitSystem(2500.0), 2.5);
        QCOMPARE(Metres()->ConvertLargeToMeters(2.5), 2500.0);
        QCOMPARE(Feet()->ConvertToUnitSystem(0.3048 * 1000.0), 1000.0);
        // One foot in metres is the inverse of 3.28083989501 feet per metre.
        QCOMPARE(Feet()->ConvertToMeters(1.0), 1.0 / 3.28083989501);
        // The mile factor is its own constant, not derived from the foot factor.
        QCOMPARE(Feet()->ConvertToLargeUnitSystem(1000.0), 0.6213712);
        QCOMPARE(Feet()->ConvertLargeToMeters(0.6213712), 1000.0);
    }

    void conversionsRoundTrip_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<double>("meters");
        // Covers zero, a negative value and one statute mile, so the round trips meet sign and the
        // mile factor.
        for (const double meters : {0.0, 0.1, 1.75, 1609.344, 123456.789, -42.0}) {
            // The name is formatted with %g's six significant digits, so 1609.344 appears as "m
            // 1609.34".
            QTest::addRow("m %g", meters) << true << meters;
            QTest::addRow("ft %g", meters) << false << meters;
        }
    }

    void conversionsRoundTrip()
    {
        QFETCH(bool, metric);
        QFETCH(double, meters);
        const DistanceUnitsSetting* units = Units(metric);
        QCOMPARE(units->ConvertToMeters(units->ConvertToUnitSystem(meters)), meters);
        QCOMPARE(units->ConvertLargeToMeters(units->ConvertToLargeUnitSystem(meters)), meters);
    }

    void formattedDistance_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<double>("meters");
        QTest::addColumn<QString>("expected");
        // 12.34 m times 3.28083989501 is 40.486 ft, printed as 40.5.
        QTest::newRow("m 12.34") << true << 12.34 << QStringLiteral("12.3 m");
        QTest::newRow("ft 12.34") << false << 12.34 << QStringLiteral("40.5 ft");
        QTest::newRow("m 0") << true << 0.0 << QStringLiteral("0.0 m");
        // 25 km stays in metres: this format never switches to the large unit.
        QTest::newRow("m large stays small unit") << true << 25000.0 << QStringLiteral("25000.0 m");
        QTest::newRow("ft one mile") << false << 1609.344 << QStringLiteral("5280.0 ft");
        QTest::newRow("m negative") << true << -3.26 << QStringLiteral("-3.3 m");
    }

    void formattedDistance()
    {
        QFETCH(bool, metric);
        QFETCH(double, meters);
        QFETCH(QString, expected);
        QCOMPARE(Units(metric)->GetFormattedDistance(meters), expected);
    }

    // Each threshold belongs to the band above it; the band is chosen before rounding.
    void formattedPathDistance_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<double>("meters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("m 0") << true << 0.0 << QStringLiteral("0 m");
        QTest::newRow("m 999.4") << true << 999.4 << QStringLiteral("999 m");
        // 999.6 m is below 1000, so the metre band applies first and rounding to whole metres then
        // gives 1000 m, not 1.00 Km.
        QTest::newRow("m 999.6 rounds up in metres") << true << 999.6 << QStringLiteral("1000 m");
        QTest::newRow("m 1000") << true << 1000.0 << QStringLiteral("1.00 Km");
        QTest::newRow("m 1234.5") << true << 1234.5 << QStringLiteral("1.23 Km");
        // 9999 m is 9.999 km, below the 10 km threshold, so two decimals round it up to 10.00.
        QTest::newRow("m 9999") << true << 9999.0 << QStringLiteral("10.00 Km");
        QTest::newRow("m 10000") << true << 10000.0 << QStringLiteral("10.0 Km");
        QTest::newRow("m 99999") << true << 99999.0 << QStringLiteral("100.0 Km");
        // From 100 km on there are no decimals: 1234567 m is 1234.567 km, printed as 1235.
        QTest::newRow("m 100000") << true << 100000.0 << QStringLiteral("100 Km");
        QTest::newRow("m 1234567") << true << 1234567.0 << QStringLiteral("1235 Km");
        QTest::newRow("ft 0") << false << 0.0 << QStringLiteral("0 ft");
        // 1000 m is 3280.84 ft, rounded to whole feet.
        QTest::newRow("ft 1000 m") << false << 1000.0 << QStringLiteral("3281 ft");
        // One statute mile still prints in feet, while 1609.4 m in the next row is already 1.00
        // mi.
        QTest::newRow("ft one statute mile") << false << 1609.344 << QStringLiteral("5280 ft");
        QTest::newRow("ft just over a mile") << false << 1609.4 << QStringLiteral("1.00 mi");
        // 10000 m times 0.0006213712 is 6.214 mi, shown with two decimals.
        QTest::newRow("ft 10000 m") << false << 10000.0 << QStringLiteral("6.21 mi");
        QTest::newRow("ft 16093.44 m") << false << 16093.44 << QStringLiteral("10.00 mi");
        QTest::newRow("ft 16100 m") << false << 16100.0 << QStringLiteral("10.0 mi");
        QTest::newRow("ft 100000 m") << false << 100000.0 << QStringLiteral("62.1 mi");
        // 161000 m is 100.04 mi, so whole miles are used.
        QTest::newRow("ft 161000 m") << false << 161000.0 << QStringLiteral("100 mi");
    }

    void formattedPathDistance()
    {
        QFETCH(bool, metric);
        QFETCH(double, meters);
        QFETCH(QString, expected);
        QCOMPARE(Units(metric)->GetFormattedPathDistance(meters), expected);
    }

    void settingSwitchesUnits()
    {
        // Built from the class default, so the setting starts on feet.
        EnumeratedSetting<DistanceUnitsSetting> setting(DistanceUnitsSetting::DefaultValue(),
                                                        DistanceUnitsSetting::AllValues());
        QCOMPARE(setting.GetCurrentValue()->AsciiMetadataName(), QStringLiteral("Feet (ft)"));
        QVERIFY(setting.AssignValueWithKey(0));
        // The cast reaches the formatting methods of IDistanceUnitsSetting; the following check
        // fails if the current value is not a distance unit.
        auto* units = dynamic_cast<IDistanceUnitsSetting*>(setting.GetCurrentValue());
        QVERIFY(units);
        // 1500 m lies between 1 km and 10 km, so two decimals: 1.50 Km.
        QCOMPARE(units->GetFormattedPathDistance(1500.0), QStringLiteral("1.50 Km"));
    }
};

// Same runner macro as the other test files; the moc include is required for the Q_OBJECT class in
// this .cpp.
TARVELL_TEST_MAIN(TestDistanceUnitsSetting)
#include "tst_distanceunitssetting.moc"

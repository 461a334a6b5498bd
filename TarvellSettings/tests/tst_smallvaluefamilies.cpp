/*
 * Data-driven Qt tests for the fixed value lists behind several enumerated settings: azimuth
 * offsets, auto shut-off delays, date formats, height sources, Bluetooth modes and geoids. For
 * each list the tests pin its size, each entry's position, key, both names and its own payload,
 * and which entry is the default. Height source entries are read through FakeHeight, whose getters
 * return distinct values, so a result shows which getter was used. Lookups by offset or mode, and
 * key assignment through EnumeratedSetting, are also checked with values outside the lists.
 */
#include "AutoShutOffDelaySetting.h"
#include "AzimuthOffsetSetting.h"
#include "BluetoothModeSetting.h"
#include "DateFormatSetting.h"
#include "GeoidFormatSetting.h"
#include "HeightSourceSetting.h"
#include "IHeight.h"
#include "TarvellTest.h"

#include <limits>

namespace
{
// A height with a different value per source, so that the result shows which getter
// was asked. The GNSS height is held but not valid; legacy is valid but never offered.
class FakeHeight : public IHeight
{
public:
    // The setters do nothing, because only the getters matter to these tests.
    void SetRangefinderHeight(double) override {}
    void SetGPSHeight(double) override {}
    void SetManualHeight(double) override {}
    void SetLegacyHeight(double) override {}
    void SetAGLHeight(double) override {}
    void SetActiveSourceHeight(double) override {}
    double RangefinderHeight(bool* valid) const override { return Read(1.5, true, valid); }
    double GPSHeight(bool* valid) const override { return Read(2.25, false, valid); }
    double ManualHeight(bool* valid) const override { return Read(3.5, true, valid); }
    double LegacyHeight(bool* valid) const override { return Read(4.75, true, valid); }
    double AGLHeight(bool* valid) const override { return Read(5.125, true, valid); }
    void SetActiveHeightSourceByKey(HeightSource) override {}
    // The active-source and by-key getters answer 9.0 as valid. No row expects 9.0, so a result
    // taken from them would fail the comparisons.
    HeightSource ActiveHeightSourceKey() const override { return HeightSource::Legacy; }
    double ActiveHeightSourceValue(bool* valid) const override { return Read(9.0, true, valid); }
    double HeightValueByKey(HeightSource, bool* valid) const override
    {
        return Read(9.0, true, valid);
    }
    QString ActiveHeightSourceName() const override { return QStringLiteral("Legacy"); }

private:
    // With a null flag pointer it returns 0.0 and writes nothing. Otherwise it sets the flag and
    // returns the value even when isValid is false.
    static double Read(double value, bool isValid, bool* valid)
    {
        if (!valid)
            return 0.0;
        *valid = isValid;
        return value;
    }
};

// Builds an expected azimuth name from the number as given, a space and the degree sign U+00B0.
QString Degrees(const char* number)
{
    return QString::fromLatin1(number) + QLatin1Char(' ') + QChar(0x00B0);
}
}

// Lets BluetoothModeType be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(BluetoothModeType)

class TestSmallValueFamilies : public QObject
{
    Q_OBJECT

private slots:
    void azimuthOffsets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<float>("offset");
        QTest::addColumn<QString>("name");
        // Rows follow list positions 0 to 5. Only offset 0 is named "None", and "+90" carries a
        // sign while "45" does not.
        QTest::newRow("-180") << 0 << -180.0f << Degrees("-180");
        QTest::newRow("-90") << 1 << -90.0f << Degrees("-90");
        QTest::newRow("-45") << 2 << -45.0f << Degrees("-45");
        QTest::newRow("none") << 3 << 0.0f << QStringLiteral("None");
        QTest::newRow("45") << 4 << 45.0f << Degrees("45");
        QTest::newRow("+90") << 5 << 90.0f << Degrees("+90");
    }

    void azimuthOffsets()
    {
        QFETCH(int, position);
        QFETCH(float, offset);
        QFETCH(QString, name);
        QCOMPARE(AzimuthOffsetSetting::AllValues().size(), 6);
        const AzimuthOffsetSetting* value = AzimuthOffsetSetting::AllValues().at(position);
        QCOMPARE(value->OffsetInDegrees(), offset);
        QCOMPARE(value->DisplayName(), name);
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        // The reverse lookup by the exact offset must return the same object, compared by pointer.
        QCOMPARE(AzimuthOffsetSetting::GetSettingWithOffset(offset), value);
    }

    void azimuthOffsetLookup_data()
    {
        QTest::addColumn<float>("degrees");
        QTest::addColumn<int>("position"); // -1: none
        // A match is accepted only strictly within one degree of an entry. 44.5 and 45.99 find 45
        // at position 4, while 44.0 and 46.0 find nothing.
        QTest::newRow("44.5") << 44.5f << 4;
        QTest::newRow("45.99") << 45.99f << 4;
        QTest::newRow("44.0 is a whole degree off") << 44.0f << -1;
        QTest::newRow("46.0 is a whole degree off") << 46.0f << -1;
        // -179.5 is half a degree from -180, so it finds position 0. -135 is 45 degrees from both
        // of its neighbours and matches neither.
        QTest::newRow("-179.5") << -179.5f << 0;
        QTest::newRow("-135") << -135.0f << -1;
        // Both 0.5 and -0.999 fall within the window around 0, which is the None entry at position
        // 3.
        QTest::newRow("0.5") << 0.5f << 3;
        QTest::newRow("-0.999") << -0.999f << 3;
        // 180 is not matched to the -180 entry, and NaN matches nothing, so both must give null.
        QTest::newRow("180 is not -180") << 180.0f << -1;
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << -1;
    }

    void azimuthOffsetLookup()
    {
        QFETCH(float, degrees);
        QFETCH(int, position);
        AzimuthOffsetSetting* expected =
            position < 0 ? nullptr : AzimuthOffsetSetting::AllValues().at(position);
        QCOMPARE(AzimuthOffsetSetting::GetSettingWithOffset(degrees), expected);
    }

    void azimuthOffsetDefaultIsNone()
    {
        AzimuthOffsetSetting* none = AzimuthOffsetSetting::DefaultSetting();
        QVERIFY(none);
        QCOMPARE(none->KeyValue(), 3u);
        QCOMPARE(none->DisplayName(), QStringLiteral("None"));
        QCOMPARE(none->OffsetInDegrees(), 0.0f);
    }

    void autoShutOffDelays_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<unsigned int>("seconds");
        // Seconds are minutes times 60: 15 min gives 900, 30 min gives 1800 and 60 min gives 3600.
        QTest::newRow("15 min") << 0 << QStringLiteral("15 min") << 900u;
        QTest::newRow("30 min") << 1 << QStringLiteral("30 min") << 1800u;
        QTest::newRow("60 min") << 2 << QStringLiteral("60 min") << 3600u;
    }

    void autoShutOffDelays()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(unsigned int, seconds);
        QCOMPARE(AutoShutOffDelaySetting::AllValues().size(), 3);
        const IAutoShutOffDelaySetting* value = AutoShutOffDelaySetting::AllValues().at(position);
        QCOMPARE(value->DisplayName(), name);
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->SecondsBeforePowerOff(), seconds);
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        QCOMPARE(AutoShutOffDelaySetting::DefaultValue()->DisplayName(), QStringLiteral("30 min"));
    }

    void dateFormats_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // The names use slashes, but the formatted text uses dashes and two-digit fields. Day 9,
        // month 3, year 2017 gives 09-03-17 day first and 03-09-17 month first.
        QTest::newRow("day first") << 0 << QStringLiteral("DD/MM/YY") << QDate(2017, 3, 9)
                                   << QStringLiteral("09-03-17");
        QTest::newRow("month first") << 1 << QStringLiteral("MM/DD/YY") << QDate(2017, 3, 9)
                                     << QStringLiteral("03-09-17");
        // Year 2000 keeps only its last two digits, 00. The month-first row with day 25 checks a
        // day that needs no padding.
        QTest::newRow("day first, year 2000") << 0 << QStringLiteral("DD/MM/YY")
                                              << QDate(2000, 12, 31) << QStringLiteral("31-12-00");
        QTest::newRow("month first, two-digit day") << 1 << QStringLiteral("MM/DD/YY")
                                                    << QDate(2023, 11, 25)
                                                    << QStringLiteral("11-25-23");
    }

    void dateFormats()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(DateFormatSetting::AllValues().size(), 2);
        const DateFormatSetting* value = DateFormatSetting::AllValues().at(position);
        QCOMPARE(value->DisplayName(), name);
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        const IDateFormatSetting* format = value;
        QCOMPARE(format->GetFormattedDate(&date), expected);
        QCOMPARE(DateFormatSetting::DefaultValue()->DisplayName(), QStringLiteral("MM/DD/YY"));
    }

    void dateFormatWithoutADateGivesNoText()
    {
        for (const DateFormatSetting* value : DateFormatSetting::AllValues()) {
            // Both a null pointer and a default-constructed, invalid QDate must give a null
            // QString from every format.
            QCOMPARE(value->GetFormattedDate(nullptr), QString());
            const QDate invalid;
            QCOMPARE(value->GetFormattedDate(&invalid), QString());
        }
    }

    void heightSources_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("asciiName");
        QTest::addColumn<unsigned int>("key");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("valid");
        // Keys follow HeightSource values, so AGL has key 4 at position 3, and key 3, the legacy
        // source, is not in the list. The ASCII name is the short source name, except for AGL,
        // whose two names are equal.
        QTest::newRow("rangefinder") << 0 << QStringLiteral("Rangefinder Height")
                                     << QStringLiteral("Rangefinder") << 0u << 1.5 << true;
        // GNSS reads as not valid, but 2.25 is still expected, so the value is passed on together
        // with the false flag.
        QTest::newRow("GNSS") << 1 << QStringLiteral("GPS AMSL Height")
                              << QStringLiteral("GPS AMSL") << 1u << 2.25 << false;
        QTest::newRow("manual") << 2 << QStringLiteral("Manual Height") << QStringLiteral("Manual")
                                << 2u << 3.5 << true;
        QTest::newRow("AGL") << 3 << QStringLiteral("AGL Height") << QStringLiteral("AGL Height")
                             << 4u << 5.125 << true;
    }

    void heightSources()
    {
        QFETCH(int, position);
        QFETCH(QString, displayName);
        QFETCH(QString, asciiName);
        QFETCH(unsigned int, key);
        QFETCH(double, height);
        QFETCH(bool, valid);
        QCOMPARE(HeightSourceSetting::AllValues().size(), 4);
        const HeightSourceSetting* value = HeightSourceSetting::AllValues().at(position);
        QCOMPARE(value->DisplayName(), displayName);
        QCOMPARE(value->AsciiMetadataName(), asciiName);
        QCOMPARE(value->KeyValue(), key);

        FakeHeight source;
        // The flag starts opposite to the expected result, so the check passes only if the call
        // writes it.
        bool isValid = !valid; // must be overwritten
        // Each height is exactly representable as a float, so the cast loses nothing and the
        // comparison is exact.
        QCOMPARE(value->HeightValueFromCurrentSetting(&source, &isValid),
                 static_cast<float>(height));
        QCOMPARE(isValid, valid);
        // The short name is the height's own name for the source, whatever the height.
        QCOMPARE(value->HeightNameFromCurrentSetting(&source), asciiName);
        QCOMPARE(value->HeightNameFromCurrentSetting(nullptr), asciiName);
        QCOMPARE(HeightSourceSetting::DefaultValue()->DisplayName(),
                 QStringLiteral("GPS AMSL Height"));
    }

    // Sources that no value of the list offers read as no height, even where the height
    // holds a valid value for them.
    void heightSourceWithoutAGetter_data()
    {
        QTest::addColumn<int>("source");
        // 3 is the legacy source, while 5 and 17 are cast to HeightSource although no list entry
        // uses them.
        QTest::newRow("legacy") << 3;
        QTest::newRow("unknown") << 5;
        QTest::newRow("out of range") << 17;
    }

    void heightSourceWithoutAGetter()
    {
        QFETCH(int, source);
        const HeightSourceSetting value(static_cast<HeightSource>(source), QStringLiteral("Other"),
                                        QStringLiteral("Other"));
        FakeHeight height;
        bool valid = true;
        // The result is 0 with the flag cleared, and a null flag pointer is accepted. The name
        // falls back to "Unknown" rather than the "Other" given at construction.
        QCOMPARE(value.HeightValueFromCurrentSetting(&height, &valid), 0.0f);
        QVERIFY(!valid);
        QCOMPARE(value.HeightValueFromCurrentSetting(&height, nullptr), 0.0f);
        QCOMPARE(value.HeightNameFromCurrentSetting(&height), QStringLiteral("Unknown"));
    }

    void heightValueWithoutAHeightIsNotValid()
    {
        // With no height object, each list entry must give 0 and clear the flag, and a null flag
        // pointer must also be accepted.
        for (const HeightSourceSetting* value : HeightSourceSetting::AllValues()) {
            bool valid = true;
            QCOMPARE(value->HeightValueFromCurrentSetting(nullptr, &valid), 0.0f);
            QVERIFY(!valid);
            QCOMPARE(value->HeightValueFromCurrentSetting(nullptr, nullptr), 0.0f);
        }
    }

    void heightSourceSettingTakesOnlyOfferedKeys()
    {
        // Assigning key 4 succeeds. Key 3 fails because no entry carries it, and the current value
        // stays AGL.
        EnumeratedSetting<HeightSourceSetting> setting(HeightSourceSetting::DefaultValue(),
                                                       HeightSourceSetting::AllValues());
        QVERIFY(setting.AssignValueWithKey(4));
        QCOMPARE(setting.GetCurrentValue()->DisplayName(), QStringLiteral("AGL Height"));
        QVERIFY(!setting.AssignValueWithKey(3));
        QCOMPARE(setting.GetCurrentValue()->DisplayName(), QStringLiteral("AGL Height"));
    }

    void bluetoothModes_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<BluetoothModeType>("mode");
        // Position, key and mode share the order Inactive, Central, Peripheral, and the lookup by
        // mode must return the same pointer.
        QTest::newRow("inactive") << 0 << QStringLiteral("Inactive") << BluetoothModeType::Inactive;
        QTest::newRow("central") << 1 << QStringLiteral("Central") << BluetoothModeType::Central;
        QTest::newRow("peripheral") << 2 << QStringLiteral("Peripheral")
                                    << BluetoothModeType::Peripheral;
    }

    void bluetoothModes()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(BluetoothModeType, mode);
        QCOMPARE(BluetoothModeSetting::AllValues().size(), 3);
        BluetoothModeSetting* value = BluetoothModeSetting::AllValues().at(position);
        QCOMPARE(value->DisplayName(), name);
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        QCOMPARE(value->CurrentBluetoothMode(), mode);
        QCOMPARE(BluetoothModeSetting::GetSettingByMode(mode), value);
        QCOMPARE(BluetoothModeSetting::DefaultValue()->CurrentBluetoothMode(),
                 BluetoothModeType::Inactive);
    }

    void bluetoothModeOutsideTheListIsNotFound()
    {
        // 3 and -1 match no entry, so both must give null. The typed null keeps the QCOMPARE
        // argument types equal.
        QCOMPARE(BluetoothModeSetting::GetSettingByMode(static_cast<BluetoothModeType>(3)),
                 static_cast<BluetoothModeSetting*>(nullptr));
        QCOMPARE(BluetoothModeSetting::GetSettingByMode(static_cast<BluetoothModeType>(-1)),
                 static_cast<BluetoothModeSetting*>(nullptr));
    }

    void geoids_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("heightType");
        // heightType pins the raw value of SelectedGeoid, read as an int, for each entry.
        QTest::newRow("EGM96") << 0 << QStringLiteral("EGM96") << 2;
        QTest::newRow("ITALGEO") << 1 << QStringLiteral("ITALGEO") << 8;
    }

    void geoids()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(int, heightType);
        QCOMPARE(GeoidFormatSetting::AllValues().size(), 2);
        const IGeoidFormatSetting* value = GeoidFormatSetting::AllValues().at(position);
        QCOMPARE(value->DisplayName(), name);
        QCOMPARE(value->AsciiMetadataName(), name);
        QCOMPARE(value->KeyValue(), static_cast<unsigned int>(position));
        QCOMPARE(static_cast<int>(value->SelectedGeoid()), heightType);
        QCOMPARE(GeoidFormatSetting::DefaultValue()->DisplayName(), QStringLiteral("EGM96"));
    }
};

TARVELL_TEST_MAIN(TestSmallValueFamilies)
#include "tst_smallvaluefamilies.moc"

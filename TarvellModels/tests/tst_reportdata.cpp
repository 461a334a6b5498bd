/*
 * Tests that antenna and path alignment report records choose a screenshot file name when they are
 * built, copy some inputs and keep others by pointer, store only the active height, reject null
 * inputs, and can be deleted through the IAlignmentReportData interface. Each test fills an Inputs
 * bundle and builds records from pointers to its fields with MakeAntenna or MakePath. Screenshot
 * files are written through a TestRoot under kReports, in a folder named after the site or path
 * identifier. Those files must be written before the record is constructed, because the name is
 * decided in the constructor.
 */
#include "AntennaAlignmentReportData.h"
#include "Geolocation.h"
#include "Height.h"
#include "MeasurementOptions.h"
#include "MutableGeolocation.h"
#include "MutableOrientation.h"
#include "Orientation.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <memory>

namespace
{
// Runs f and returns true only if it throws an ExceptionCodes value equal to
// ExceptionCodeBadArgument. It returns false if f returns normally or throws a different code, and
// exceptions of any other type pass through uncaught.
template <class F>
bool ThrowsBadArgument(F f)
{
    try {
        f();
    } catch (ExceptionCodes code) {
        return code == ExceptionCodeBadArgument;
    }
    return false;
}

const QString kReports = QStringLiteral("/opt/tarvell/backed/reports/");
// Fixed UTC save time, so that Time() can be compared exactly with what was passed in.
const QDateTime kSaved(QDate(2022, 6, 30), QTime(14, 15, 16), Qt::UTC);

// The inputs of one measurement as the database hands them over.
struct Inputs
{
    SiteInformation site{QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, -2.0f, 0.5f};
    PathInformation path{QStringLiteral("P1"), 40.0, -75.0, 30.0};
    Geolocation position{40.1, -75.2, 12.0, GpsDatum::Default, kSaved, true};
    Orientation measured{121.5f, -1.5f, 0.25f};
    Orientation target{118.0f, -2.5f, 0.0f};
    Height height{17.5, HeightSource::Rangefinder};
    // The argument order, as the getters read it back: azimuth offset -45, tilt inversion true,
    // azimuth threshold 1.5, tilt threshold 0.5, roll threshold 0.75, path length threshold 150,
    // note "north face", roll precision 2.
    MeasurementOptions options{-45.0f, true, 1.5f, 0.5f, 0.75f, 150.0f, QStringLiteral("north face"), 2};
};

// The record receives pointers into in, and site information is kept by pointer, so in must
// outlive the record. The reference is non-const because the site pointer is non-const.
std::unique_ptr<AntennaAlignmentReportData> MakeAntenna(Inputs& in, unsigned key)
{
    return std::make_unique<AntennaAlignmentReportData>(key, &in.site, &in.position, &in.measured, &in.height,
                                                        kSaved, &in.options);
}

// Same as MakeAntenna, but the path information and the target orientation are both referenced, so
// in must outlive this record as well.
std::unique_ptr<PathAlignmentReportData> MakePath(Inputs& in, unsigned key)
{
    return std::make_unique<PathAlignmentReportData>(key, &in.path, &in.position, &in.measured, &in.height,
                                                     &in.target, kSaved, &in.options);
}
}

// Needed so that HeightSource can be used as a QTest data column.
Q_DECLARE_METATYPE(HeightSource)

class TestReportData : public QObject
{
    Q_OBJECT

private slots:
    // Together the rows give the naming rule. The name is "KTX" plus the key zero-padded to at
    // least three digits, plus ".JPG". The older "TVA" + key + ".PNG" name is taken only when that
    // file exists in the record's own folder and the KTX file does not. For example, key 7 with
    // only S1-A-Report/TVA007.PNG gives TVA007.PNG, while key 7 with both files gives KTX007.JPG.
    void screenShotName_data()
    {
        QTest::addColumn<bool>("path");
        QTest::addColumn<unsigned>("key");
        QTest::addColumn<QStringList>("files"); // instrument paths to create first
        QTest::addColumn<QString>("expected");
        QTest::newRow("antenna, nothing there") << false << 7u << QStringList() << "KTX007.JPG";
        QTest::newRow("antenna, only older") << false << 7u << QStringList{kReports + "S1-A-Report/TVA007.PNG"}
                                             << "TVA007.PNG";
        QTest::newRow("antenna, both") << false << 7u
                                       << QStringList{kReports + "S1-A-Report/TVA007.PNG",
                                                      kReports + "S1-A-Report/KTX007.JPG"}
                                       << "KTX007.JPG";
        QTest::newRow("antenna, only current") << false << 7u << QStringList{kReports + "S1-A-Report/KTX007.JPG"}
                                               << "KTX007.JPG";
        // An older file counts only if it carries the same key: TVA008 does not make key 7 fall
        // back.
        QTest::newRow("antenna, older of another key") << false << 7u
                                                       << QStringList{kReports + "S1-A-Report/TVA008.PNG"}
                                                       << "KTX007.JPG";
        QTest::newRow("antenna, older in the path folder") << false << 7u
                                                           << QStringList{kReports + "S1-M-Report/TVA007.PNG"}
                                                           << "KTX007.JPG";
        // The three-digit padding is a minimum width, so key 1234 keeps all four digits.
        QTest::newRow("antenna, four digits") << false << 1234u << QStringList() << "KTX1234.JPG";
        QTest::newRow("antenna, key 0") << false << 0u << QStringList() << "KTX000.JPG";
        QTest::newRow("path, only older") << true << 42u << QStringList{kReports + "P1-M-Report/TVA042.PNG"}
                                          << "TVA042.PNG";
        QTest::newRow("path, older in the antenna folder") << true << 42u
                                                           << QStringList{kReports + "P1-A-Report/TVA042.PNG"}
                                                           << "KTX042.JPG";
    }

    // The files are written before the record exists, because the record settles its name at
    // construction.
    void screenShotName()
    {
        QFETCH(bool, path);
        QFETCH(unsigned, key);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        TestRoot root;
        for (const QString& file : files)
            QVERIFY(root.WriteFile(file, "image"));
        Inputs in;
        if (path)
            QCOMPARE(MakePath(in, key)->ScreenShotFilename(), expected);
        else
            QCOMPARE(MakeAntenna(in, key)->ScreenShotFilename(), expected);
    }

    // The older file appears only after the record has been built, so the name chosen earlier,
    // KTX007.JPG, stays.
    void screenShotNameIsFixedAtConstruction()
    {
        TestRoot root;
        Inputs in;
        const auto record = MakeAntenna(in, 7);
        QVERIFY(root.WriteFile(kReports + "S1-A-Report/TVA007.PNG", "image"));
        QCOMPARE(record->ScreenShotFilename(), QStringLiteral("KTX007.JPG"));
    }

    void screenShotLookupStaysInTheReportsFolder()
    {
        // A site name with a path separator would reach another folder; the older name
        // found there must not be taken.
        TestRoot root;
        // This placeholder makes folder x exist, so "x/../S1-A-Report" would resolve on disk to
        // the folder that holds TVA007.PNG. Without it the lookup would find nothing anyway, and
        // the test would pass for the wrong reason.
        QVERIFY(root.WriteFile(kReports + "x/placeholder", ""));
        QVERIFY(root.WriteFile(kReports + "S1-A-Report/TVA007.PNG", "image"));
        Inputs in;
        SiteInformation escaping(QStringLiteral("x/../S1"), QStringLiteral("A"), QStringLiteral("1"), 0, 0, 0);
        AntennaAlignmentReportData record(7, &escaping, &in.position, &in.measured, &in.height, kSaved, &in.options);
        QCOMPARE(record.ScreenShotFilename(), QStringLiteral("KTX007.JPG"));
    }

    // The measured orientation, geolocation and options are copied at construction. After the
    // record is built, the source orientation is moved, the fix is invalidated and the options are
    // destroyed, yet every getter still returns the values from build time. Site information, by
    // contrast, is compared by pointer.
    void antennaRecordCopiesItsInputs()
    {
        Inputs in;
        MutableOrientation live;
        live.UpdateOrientation(10.0f, 1.0f, -1.0f);
        MutableGeolocation fix;
        fix.UpdateGeolocation(1.5, 2.5, 3.5);
        // By position: azimuth offset 5, tilt inversion false, azimuth/tilt/roll thresholds 1, 2
        // and 3, path length threshold 0, note "n", roll precision 1.
        auto options = std::make_unique<MeasurementOptions>(5.0f, false, 1.0f, 2.0f, 3.0f, 0.0f, "n", 1);
        auto record = std::make_unique<AntennaAlignmentReportData>(3, &in.site, &fix, &live, &in.height, kSaved,
                                                                   options.get());
        live.UpdateOrientation(200.0f, 20.0f, 30.0f);
        fix.Invalidate();
        // Frees the options object. The getters below still return 5, false, "n" and so on, so the
        // record must not read through this pointer.
        options.reset();

        QCOMPARE(record->ReportDataType(), AlignmentInformationType::Site);
        QCOMPARE(record->AntennaReportKey(), 3u);
        QCOMPARE(record->SiteInformation(), static_cast<ISiteInformation*>(&in.site));
        QVERIFY(record->MeasuredOrientation() != static_cast<IOrientation*>(&live));
        QCOMPARE(record->MeasuredOrientation()->AzimuthInDegrees(), 10.0f);
        QCOMPARE(record->MeasuredOrientation()->RollInDegrees(), -1.0f);
        QVERIFY(record->SiteGeolocation()->IsValid());
        QCOMPARE(record->SiteGeolocation()->ElevationInMeters(), 3.5);
        QCOMPARE(record->Time(), kSaved);
        QCOMPARE(record->AzimuthOffset(), 5.0f);
        QCOMPARE(record->TiltInversionEnabled(), false);
        QCOMPARE(record->Note(), QStringLiteral("n"));
        QCOMPARE(record->RollPrecision(), 1ul);
        QCOMPARE(record->AzimuthThreshold(), 1.0f);
        QCOMPARE(record->TiltThreshold(), 2.0f);
        QCOMPARE(record->RollThreshold(), 3.0f);
        QCOMPARE(record->PathLengthThreshold(), 0.0f);
    }

    // The path record keeps the path information and the target orientation by pointer, and
    // reports the option values from Inputs.
    void pathRecordReferencesPathAndTarget()
    {
        Inputs in;
        const auto record = MakePath(in, 9);
        QCOMPARE(record->ReportDataType(), AlignmentInformationType::Path);
        QCOMPARE(record->PathReportKey(), 9u);
        QCOMPARE(record->PathInformation(), static_cast<IPathInformation*>(&in.path));
        QCOMPARE(record->TargetOrientation(), static_cast<IOrientation*>(&in.target));
        QCOMPARE(record->PathLengthThreshold(), 150.0f);
        QCOMPARE(record->TiltInversionEnabled(), true);
        QCOMPARE(record->RollPrecision(), 2ul);
        QCOMPARE(record->Note(), QStringLiteral("north face"));
        QCOMPARE(record->AzimuthOffset(), -45.0f);
    }

    // The stored height keeps only the active source. A Manual source reads back as valid even
    // when no value was set (0.0), while Unknown stores nothing valid.
    void storedHeightHoldsOnlyTheActiveValueAsValid_data()
    {
        QTest::addColumn<HeightSource>("active");
        QTest::addColumn<bool>("activeHasValue");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("expectedValid");
        QTest::newRow("valid manual") << HeightSource::Manual << true << 12.5 << true;
        QTest::newRow("invalid manual stored as valid") << HeightSource::Manual << false << 0.0 << true;
        QTest::newRow("unknown stores nothing") << HeightSource::Unknown << false << 0.0 << false;
    }

    void storedHeightHoldsOnlyTheActiveValueAsValid()
    {
        QFETCH(HeightSource, active);
        QFETCH(bool, activeHasValue);
        QFETCH(double, expected);
        QFETCH(bool, expectedValid);
        Inputs in;
        // A GPS height of 99 is set on the source height, to prove below that sources other than
        // the active one are dropped (the stored GPSHeight reads 0.0, invalid).
        Height shared(0.0, HeightSource::Unknown);
        shared.SetGPSHeight(99.0);
        shared.SetActiveHeightSourceByKey(active);
        if (activeHasValue)
            shared.SetActiveSourceHeight(12.5);
        AntennaAlignmentReportData record(1, &in.site, &in.position, &in.measured, &shared, kSaved, &in.options);

        IHeight* stored = record.SiteHeight();
        QVERIFY(stored != &shared);
        QCOMPARE(stored->ActiveHeightSourceKey(), active);
        // valid starts as the opposite of the expected result, so the comparison shows that
        // ActiveHeightSourceValue actually writes the flag through the pointer.
        bool valid = !expectedValid;
        QCOMPARE(stored->ActiveHeightSourceValue(&valid), expected);
        QCOMPARE(valid, expectedValid);
        QCOMPARE(stored->GPSHeight(&valid), 0.0); // the other sources are not carried over
        QVERIFY(!valid);
    }

    // Each row names the one argument set to null. Row 4 nulls both the site and path information,
    // and row 5 applies only to the path record.
    void nullInputsThrow_data()
    {
        QTest::addColumn<int>("missing");
        QTest::newRow("position") << 0;
        QTest::newRow("measured orientation") << 1;
        QTest::newRow("height") << 2;
        QTest::newRow("options") << 3;
        QTest::newRow("site or path information") << 4;
        QTest::newRow("path target orientation") << 5;
    }

    void nullInputsThrow()
    {
        QFETCH(int, missing);
        Inputs in;
        const IGeolocation* position = missing == 0 ? nullptr : &in.position;
        const IOrientation* measured = missing == 1 ? nullptr : &in.measured;
        const IHeight* height = missing == 2 ? nullptr : &in.height;
        const IMeasurementOptions* options = missing == 3 ? nullptr : &in.options;
        ISiteInformation* site = missing == 4 ? nullptr : &in.site;
        IPathInformation* path = missing == 4 ? nullptr : &in.path;
        IOrientation* target = missing == 5 ? nullptr : &in.target;
        // The antenna constructor takes no target orientation, so row 5 is checked on the path
        // record alone.
        if (missing != 5) {
            QVERIFY(ThrowsBadArgument(
                [&] { AntennaAlignmentReportData r(1, site, position, measured, height, kSaved, options); }));
        }
        QVERIFY(ThrowsBadArgument(
            [&] { PathAlignmentReportData r(1, path, position, measured, height, target, kSaved, options); }));
    }

    void recordsDeleteTheirCopiesThroughTheInterface()
    {
        // Holders keep records as interface pointers; deleting them that way must free the
        // copies (the leak checker watches) and leave the referenced targets alone.
        Inputs in;
        // Each unique_ptr to the derived record converts to a unique_ptr to the interface, so
        // reset() below deletes through IAlignmentReportData.
        std::unique_ptr<IAlignmentReportData> antenna = MakeAntenna(in, 1);
        std::unique_ptr<IAlignmentReportData> path = MakePath(in, 2);
        antenna.reset();
        path.reset();
        // The referenced inputs can still be read after deletion, so the records did not delete
        // what they only pointed to.
        QCOMPARE(in.site.SiteIdentifier(), QStringLiteral("S1"));
        QCOMPARE(in.path.TargetLocation()->ElevationInMeters(), 30.0);
        QCOMPARE(in.target.AzimuthInDegrees(), 118.0f);
    }
};

TARVELL_TEST_MAIN(TestReportData)
#include "tst_reportdata.moc"

/*
 * Tests the formatter that turns the live GPS position, the chosen height and the aligner's path
 * target into display texts, labels, a distance, a date and a time. Formatter wires real
 * preferences and height to fake GPS, aligner and application models and then calls Construct.
 * Each test changes a setting or a model and reads the texts back. The formatter keeps its
 * converted positions until an observed model notifies a change, and QuietGeolocation exposes this
 * by moving the latitude without notifying. Formatter's destructor calls Shutdown before its
 * models are destroyed, unless a test has already destroyed the formatter.
 */
#include "CoordinateFormatSetting.h"
#include "FakeApplicationModel.h"
#include "Height.h"
#include "IAlignerModel.h"
#include "FakeGpsModel.h"
#include "InformationFormatter.h"
#include "MutableGeolocation.h"
#include "MutableOrientation.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"
#include "TimeZoneSetting.h"

#include <cmath>
#include <memory>

namespace
{
// The text shown wherever a value is not available.
const QString kNotAvailable = QStringLiteral("---");

// Keys of the distance units setting, as the tests assign them.
enum Units : unsigned int
{
    Metres = 0,
    Feet = 1
};

// Keys of the coordinate format setting, as the tests assign them.
enum Format : unsigned int
{
    DecimalDegrees = 0,
    DegreesMinutes = 1,
    DegreesMinutesSeconds = 2,
    Cartesian = 3,
    Lambert = 4
};

// A live position whose coordinates a test can change without telling anybody, to show
// which texts come from the kept conversion.
class QuietGeolocation : public MutableGeolocation
{
public:
    // Changes the latitude without the notification an update would send.
    void MoveSilently(double latitude) { m_latitude = latitude; }
};

using FakeGpsModel = FakeGpsModelOf<QuietGeolocation>;

class FakeAlignerModel : public IAlignerModel
{
public:
    // The mode starts as Site. SetMode, SetPathInformation and SetSiteInformation each notify
    // observers, so the formatter hears of every change.
    AlignmentInformationType GetMode() override { return mode; }
    // The one path serves as both the current alignment information and the path information.
    IAlignmentInformation* GetCurrentAlignmentInformation() override { return path; }
    IPathInformation* GetPathInformation() override { return path; }
    ISiteInformation* GetSiteInformation() override { return nullptr; }
    IMutableOrientation* GetTargetOrientation() override { return &targetOrientation; }
    void SetMode(AlignmentInformationType newMode) override
    {
        mode = newMode;
        NotifyObserversOfChange();
    }
    // Site information is not kept; the call only notifies.
    void SetSiteInformation(ISiteInformation* /*siteInformation*/) override { NotifyObserversOfChange(); }
    void SetPathInformation(IPathInformation* pathInformation) override
    {
        path = pathInformation;
        NotifyObserversOfChange();
    }
    void SetJobMode(bool /*jobMode*/) override {}
    bool IsJobMode() override { return false; }

    AlignmentInformationType mode = AlignmentInformationType::Site;
    IPathInformation* path = nullptr;
    MutableOrientation targetOrientation;
};

// The formatter wired to real settings and height, a live position near Milan with a
// manual antenna height of 12.34 m, and a microwave path whose far end lies to the
// north-east.
struct Formatter
{
    PreferencesModel preferences;
    FakeGpsModel gps;
    Height height{0.0, HeightSource::Unknown};
    FakeAlignerModel aligner;
    FakeApplicationModel application;
    // Far end at 45.6° N 9.4° E, 250 m above the ellipsoid.
    PathInformation path{QStringLiteral("P-1"), 45.6, 9.4, 250.0};
    // As the last member it is destroyed before the models it observes.
    std::unique_ptr<InformationFormatter> formatter = std::make_unique<InformationFormatter>();

    Formatter()
    {
        application.preferencesModel = &preferences;
        application.gpsModel = &gps;
        application.height = &height;
        application.alignerModel = &aligner;
        // Manual source at 12.34 m, so the live Z text reads 12.3 m until a test changes it.
        preferences.GetHeightSourceSetting()->AssignValueWithKey(unsigned(HeightSource::Manual));
        preferences.GetDistanceUnitsSetting()->AssignValueWithKey(Metres);
        height.SetManualHeight(12.34);
        gps.geolocation.UpdateGeolocation(45.5, 9.25, 130.0);
        gps.geolocation.UpdateDateAndTime(QDateTime(QDate(2017, 3, 9), QTime(23, 30, 5), Qt::UTC));
        // Construct runs after every setting and model value is in place.
        formatter->Construct(&application);
    }
    ~Formatter()
    {
        // Null once a test has reset the formatter itself.
        if (formatter)
            formatter->Shutdown();
    }

    void SetFormat(unsigned int format) { preferences.GetCoordinateFormatSetting()->AssignValueWithKey(format); }
    void SetUnits(unsigned int units) { preferences.GetDistanceUnitsSetting()->AssignValueWithKey(units); }
    void AlignPath()
    {
        aligner.SetMode(AlignmentInformationType::Path);
        aligner.SetPathInformation(&path);
    }
    void SetTimeZone(const QString& namePrefix)
    {
        for (TimeZoneSetting* zone : TimeZoneSetting::AllValues()) {
            // Takes the first zone whose display name starts with the prefix, such as
            // "(GMT+05:45)".
            if (zone->DisplayName().startsWith(namePrefix)) {
                preferences.GetTimeZoneSetting()->SetCurrentValue(zone);
                return;
            }
        }
        // Fails the test when no zone matches.
        QFAIL("no such time zone");
    }

    QStringList Current()
    {
        return {formatter->CurrentPositionXText(), formatter->CurrentPositionYText(),
                formatter->CurrentPositionZText()};
    }
    QStringList Target()
    {
        return {formatter->TargetPositionXText(), formatter->TargetPositionYText(),
                formatter->TargetPositionZText()};
    }
};

// Great-circle distance on a sphere of the mean earth radius: within half a percent of
// the ellipsoidal distance for a path of a few kilometres.
double SphericalDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double toRadians = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * toRadians;
    const double dLon = (lon2 - lon1) * toRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2)
                           * std::sin(dLon / 2);
    // From 45.5° N 9.25° E to 45.6° N 9.4° E this gives about 16.1 km, the distance the formatter
    // is expected to print.
    return 2 * 6371008.8 * std::asin(std::sqrt(a));
}
}

class InformationFormatterTests : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        QTest::addColumn<unsigned int>("format");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("decimal degrees") << unsigned(DecimalDegrees) << QStringList{"Latitude", "Longitude", "Height"};
        QTest::newRow("degrees and minutes") << unsigned(DegreesMinutes) << QStringList{"Latitude", "Longitude", "Height"};
        QTest::newRow("degrees minutes seconds") << unsigned(DegreesMinutesSeconds)
                                                 << QStringList{"Latitude", "Longitude", "Height"};
        QTest::newRow("Cartesian") << unsigned(Cartesian) << QStringList{"X", "Y", "Z"};
        // Lambert has only two coordinates, so its Z label is empty.
        QTest::newRow("Lambert") << unsigned(Lambert) << QStringList{"Northing", "Easting", ""};
    }

    void labels()
    {
        QFETCH(unsigned int, format);
        QFETCH(QStringList, labels);
        Formatter f;
        f.SetFormat(format);
        QCOMPARE((QStringList{f.formatter->XLabel(), f.formatter->YLabel(), f.formatter->ZLabel()}), labels);
    }

    // The live position 45.5° N 9.25° E with a manual height of 12.34 m, the far end
    // 45.6° N 9.4° E at 250 m above the ellipsoid (206.3 m above mean sea level on
    // EGM96), both on WGS84. The geocentric coordinates of the far end agree with the
    // closed formula for the WGS84 ellipsoid.
    void positionTexts_data()
    {
        QTest::addColumn<unsigned int>("format");
        QTest::addColumn<unsigned int>("units");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("target");

        QTest::newRow("decimal degrees, metres")
            << unsigned(DecimalDegrees) << unsigned(Metres) << QStringList{"N 45.500000°", "E 9.250000°", "12.3 m"}
            << QStringList{"N 45.600000°", "E 9.400000°", "206.3 m"};
        // 12.34 m / 0.3048 = 40.49, shown as 40.5 ft; 206.3 m is 676.8 ft.
        QTest::newRow("decimal degrees, feet")
            << unsigned(DecimalDegrees) << unsigned(Feet) << QStringList{"N 45.500000°", "E 9.250000°", "40.5 ft"}
            << QStringList{"N 45.600000°", "E 9.400000°", "676.8 ft"};
        // 0.5° is 30 minutes and 0.25° is 15; 0.6° and 0.4° give 36 and 24.
        QTest::newRow("degrees and minutes, metres")
            << unsigned(DegreesMinutes) << unsigned(Metres)
            << QStringList{"N 45° 30.0000'", "E 9° 15.0000'", "12.3 m"}
            << QStringList{"N 45° 36.0000'", "E 9° 24.0000'", "206.3 m"};
        QTest::newRow("degrees minutes seconds, feet")
            << unsigned(DegreesMinutesSeconds) << unsigned(Feet)
            << QStringList{"N 45° 30' 00.00\"", "E 9° 15' 00.00\"", "40.5 ft"}
            << QStringList{"N 45° 36' 00.00\"", "E 9° 24' 00.00\"", "676.8 ft"};
        QTest::newRow("Cartesian, metres")
            << unsigned(Cartesian) << unsigned(Metres) << QStringList{"4419933.3 m", "719831.9 m", "4526508.5 m"}
            << QStringList{"4410340.7 m", "730127.2 m", "4534431.0 m"};
        // Feet figures are the metre figures divided by 0.3048: 4419933.3 m is 14501093.6 ft.
        QTest::newRow("Cartesian, feet")
            << unsigned(Cartesian) << unsigned(Feet)
            << QStringList{"14501093.6 ft", "2361653.1 ft", "14850749.5 ft"}
            << QStringList{"14469621.7 ft", "2395430.3 ft", "14876742.1 ft"};
        // Lambert gives a northing and an easting only; the Z text is empty.
        QTest::newRow("Lambert, metres: no third coordinate")
            << unsigned(Lambert) << unsigned(Metres) << QStringList{"96791.5 m", "721420.3 m", ""}
            << QStringList{"109177.9 m", "731780.4 m", ""};
    }

    void positionTexts()
    {
        QFETCH(unsigned int, format);
        QFETCH(unsigned int, units);
        QFETCH(QStringList, current);
        QFETCH(QStringList, target);
        Formatter f;
        // Path alignment first, so the target texts come from the path.
        f.AlignPath();
        f.SetFormat(format);
        f.SetUnits(units);
        QCOMPARE(f.Current(), current);
        QCOMPARE(f.Target(), target);
    }

    void noFix()
    {
        Formatter f;
        // Both the position and the date and time are invalidated.
        f.gps.geolocation.Invalidate();
        f.gps.geolocation.InvalidateDateAndTime();
        // The height does not depend on the fix.
        QCOMPARE(f.Current(), (QStringList{kNotAvailable, kNotAvailable, "12.3 m"}));
        QCOMPARE(f.formatter->DateText(), kNotAvailable);
        QCOMPARE(f.formatter->TimeText(), kNotAvailable);
    }

    void heightOfTheChosenSource_data()
    {
        QTest::addColumn<unsigned int>("source");
        QTest::addColumn<double>("rangefinder"); // negative: not measured
        QTest::addColumn<double>("agl");
        QTest::addColumn<QString>("z");
        // The chosen source decides: with the AGL source and no AGL height, the placeholder shows
        // even though a rangefinder reading exists, and the same holds the other way round.
        QTest::newRow("AGL without an AGL height") << unsigned(HeightSource::Agl) << 3.0 << -1.0 << kNotAvailable;
        QTest::newRow("AGL height") << unsigned(HeightSource::Agl) << -1.0 << 2.5 << "2.5 m";
        QTest::newRow("rangefinder without a reading") << unsigned(HeightSource::Rangefinder) << -1.0 << 2.5
                                                       << kNotAvailable;
        QTest::newRow("rangefinder reading") << unsigned(HeightSource::Rangefinder) << 3.0 << 2.5 << "3.0 m";
    }

    void heightOfTheChosenSource()
    {
        QFETCH(unsigned int, source);
        QFETCH(double, rangefinder);
        QFETCH(double, agl);
        QFETCH(QString, z);
        Formatter f;
        // A negative table value leaves that height unset.
        if (rangefinder >= 0)
            f.height.SetRangefinderHeight(rangefinder);
        if (agl >= 0)
            f.height.SetAGLHeight(agl);
        // The source is chosen after the heights are set; Current still shows the live latitude
        // and longitude.
        QVERIFY(f.preferences.GetHeightSourceSetting()->AssignValueWithKey(source));
        QCOMPARE(f.Current(), (QStringList{"N 45.500000°", "E 9.250000°", z}));
    }

    // A position the conversions refuse (a latitude beyond the pole) shows the
    // placeholder in every format, never a position at 0°, 0° or 0 m.
    void failedConversionShowsPlaceholder_data()
    {
        QTest::addColumn<unsigned int>("format");
        for (unsigned int format : {DecimalDegrees, DegreesMinutes, DegreesMinutesSeconds, Cartesian, Lambert})
            QTest::newRow(qPrintable(QString::number(format))) << format;
    }

    void failedConversionShowsPlaceholder()
    {
        QFETCH(unsigned int, format);
        Formatter f;
        // 95° lies past the pole, and every conversion refuses it.
        PathInformation beyondThePole(QStringLiteral("P-2"), 95.0, 9.4, 250.0);
        f.aligner.SetMode(AlignmentInformationType::Path);
        f.aligner.SetPathInformation(&beyondThePole);
        f.gps.geolocation.UpdateGeolocation(95.0, 9.25, 130.0);
        f.SetFormat(format);
        const QStringList none{kNotAvailable, kNotAvailable, kNotAvailable};
        QCOMPARE(f.Current(), none);
        QCOMPARE(f.Target(), none);
        double distance = -1.0;
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), kNotAvailable);
        // On failure the distance argument is left unchanged.
        QCOMPARE(distance, -1.0);
    }

    void distanceToTarget()
    {
        Formatter f;
        f.AlignPath();
        double distance = -1.0;
        // Metre units give kilometres. The distance argument receives the figure itself, which is
        // compared with the spherical value to within half a percent.
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), QStringLiteral("16.1 Km"));
        const double expected = SphericalDistance(45.5, 9.25, 45.6, 9.4);
        QVERIFY2(qAbs(distance - expected) < expected * 0.005, qPrintable(QString::number(distance)));

        f.SetUnits(Feet);
        // Feet units give miles: 16.1 km is about 10.0 mi.
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), QStringLiteral("10.0 mi"));

        // Without a place to put the figure the text is still worked out.
        QCOMPARE(f.formatter->DistanceToTargetText(nullptr), QStringLiteral("10.0 mi"));

        // The distance follows the live position without waiting for a notification.
        f.gps.geolocation.MoveSilently(45.6);
        // Moving the live position 0.1° north shortens the path to about 7.27 mi.
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), QStringLiteral("7.27 mi"));
    }

    void noDistanceWithoutFix()
    {
        Formatter f;
        f.AlignPath();
        f.gps.geolocation.Invalidate();
        double distance = -1.0;
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), kNotAvailable);
        QCOMPARE(distance, -1.0);
    }

    void noPathTarget()
    {
        Formatter f;
        double distance = -1.0;
        // Site alignment: no path, no distance.
        f.aligner.SetPathInformation(&f.path);
        // In Site mode the distance text is a single space, not the placeholder, even with a path
        // set.
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), QStringLiteral(" "));
        QCOMPARE(distance, -1.0);

        // Path alignment before a path is chosen.
        f.aligner.SetPathInformation(nullptr);
        f.aligner.SetMode(AlignmentInformationType::Path);
        QCOMPARE(f.formatter->DistanceToTargetText(&distance), kNotAvailable);
        QCOMPARE(f.Target(), (QStringList{kNotAvailable, kNotAvailable, kNotAvailable}));
        QCOMPARE(distance, -1.0);

        // Without an aligner at all.
        FakeApplicationModel empty;
        // An application model with no models set gives no distance, placeholders for position and
        // date, and an empty label.
        InformationFormatter alone;
        alone.Construct(&empty);
        QCOMPARE(alone.DistanceToTargetText(&distance), QStringLiteral(" "));
        QCOMPARE(alone.CurrentPositionXText(), kNotAvailable);
        QCOMPARE(alone.XLabel(), QString());
        QCOMPARE(alone.DateText(), kNotAvailable);
        // Shut down by hand, since no Formatter wrapper does it here.
        alone.Shutdown();
    }

    // The converted position is kept until an observed model changes; then the next
    // request works it out again.
    void conversionKeptUntilAChange()
    {
        Formatter f;
        f.AlignPath();
        QCOMPARE(f.formatter->CurrentPositionXText(), QStringLiteral("N 45.500000°"));
        f.gps.geolocation.MoveSilently(45.6);
        // The silent move is not seen, and the kept text is returned.
        QCOMPARE(f.formatter->CurrentPositionXText(), QStringLiteral("N 45.500000°"));

        // The height change notifies, so the next request converts again and also picks up the
        // moved latitude.
        f.height.SetManualHeight(20.0);
        QCOMPARE(f.Current(), (QStringList{"N 45.600000°", "E 9.250000°", "20.0 m"}));

        f.SetUnits(Feet);
        // 20 m / 0.3048 = 65.6 ft, and the target height switches units too.
        QCOMPARE(f.formatter->CurrentPositionZText(), QStringLiteral("65.6 ft"));
        QCOMPARE(f.formatter->TargetPositionZText(), QStringLiteral("676.8 ft"));

        // A new path target is taken at once.
        PathInformation other(QStringLiteral("P-3"), 45.7, 9.5, 250.0);
        // SetPathInformation notifies, so the new target is converted on the next request.
        f.aligner.SetPathInformation(&other);
        QCOMPARE(f.formatter->TargetPositionXText(), QStringLiteral("N 45.700000°"));
    }

    void dateAndTime_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<unsigned int>("dateFormat");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The fix is 9 March 2017, 23:30:05 UTC.
        QTest::newRow("date line west, month first") << "(GMT-12:00)" << 1u << "03-09-17" << "11:30:05";
        QTest::newRow("UTC, month first") << "(GMT)" << 1u << "03-09-17" << "23:30:05";
        // 23:30:05 plus 5:45 is 5:15:05 on 10 March; key 0 puts the day first, and the hour has no
        // leading zero.
        QTest::newRow("Kathmandu, day first: the next day") << "(GMT+05:45)" << 0u << "10-03-17" << "5:15:05";
    }

    void dateAndTime()
    {
        QFETCH(QString, zone);
        QFETCH(unsigned int, dateFormat);
        QFETCH(QString, date);
        QFETCH(QString, time);
        Formatter f;
        f.SetTimeZone(zone);
        QVERIFY(f.preferences.GetDateFormatSetting()->AssignValueWithKey(dateFormat));
        QCOMPARE(f.formatter->DateText(), date);
        QCOMPARE(f.formatter->TimeText(), time);
    }

    void timeZoneReadOnEveryRequest()
    {
        Formatter f;
        f.SetTimeZone(QStringLiteral("(GMT)"));
        QCOMPARE(f.formatter->TimeText(), QStringLiteral("23:30:05"));
        f.SetTimeZone(QStringLiteral("(GMT+01:00)"));
        // One hour ahead of 23:30:05 is 0:30:05.
        QCOMPARE(f.formatter->TimeText(), QStringLiteral("0:30:05"));
    }

    // After Shutdown the observed models may change freely, also once the formatter is
    // gone.
    void shutdownStopsObserving()
    {
        Formatter f;
        f.formatter->Shutdown();
        // A second Shutdown is allowed.
        f.formatter->Shutdown();
        // The formatter is destroyed here, so the Formatter destructor skips Shutdown.
        f.formatter.reset();
        // Every model and setting the formatter watched now changes; the test only has to get
        // through these calls.
        f.gps.geolocation.UpdateGeolocation(1.0, 2.0, 3.0);
        f.height.SetManualHeight(1.0);
        f.SetFormat(Cartesian);
        f.SetUnits(Feet);
        f.preferences.GetHeightSourceSetting()->AssignValueWithKey(unsigned(HeightSource::Agl));
        f.preferences.GetDatumFormatSetting()->AssignValueWithKey(1);
        f.preferences.GetGeoidFormatSetting()->AssignValueWithKey(1);
        f.AlignPath();
    }
};

TARVELL_TEST_MAIN(InformationFormatterTests)
#include "tst_informationformatter.moc"

/*
 * Tests ReportRowFormatter, which turns a stored site or path measurement into a row of display
 * texts using the current preferences and aligner mode. Fixture wires real preferences, aligner
 * and path manager into the application model and fixes units, time zone, serial number and
 * firmware. SiteCase describes one antenna measurement and its preferences: Apply pushes the
 * preference part, and Fixture::Site or Fixture::Path builds the measurement. Cells flattens a row
 * into a list, so each check names a cell by index. The tests cover markers, rounding, warnings,
 * positions, heights, times, the image name, missing parts and path length.
 */
#include "ReportRowFormatter.h"

#include "AlignerModel.h"
#include "AntennaAlignmentReportData.h"
#include "CoordinateFormatSetting.h"
#include "DevicePath.h"
#include "ExceptionCodes.h"
#include "FakeApplicationModel.h"
#include "Geolocation.h"
#include "Height.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace
{
// Every measurement is stamped 18:05:09 UTC; the expected date and time cells follow from it under
// the selected time zone.
const QDateTime kTime(QDate(2019, 3, 5), QTime(18, 5, 9), Qt::UTC);
// Device path of the report folders, mapped through DevicePath::Map before it is used on disk.
const QString kReports = QStringLiteral("/opt/tarvell/backed/reports/");

// One antenna measurement and the preferences it is formatted under. The defaults give
// a row without markers and without warnings.
struct SiteCase
{
    // With an offset, the measured azimuth is shown folded into 0 to 360 behind a "*": 350 + 45 =
    // 395 shows as *35.
    float offset = 0.0f;
    float measuredAzimuth = 90.0f;
    float measuredTilt = 1.0f;
    float measuredRoll = 0.0f;
    float targetAzimuth = 90.0f;
    float targetTilt = 1.0f;
    float targetRoll = 0.0f;
    // Inverted measurements show tilts negated behind "**"; a zero tilt shows without a minus.
    bool inverted = false;
    // Roll precision stored with the measurement; it sets the decimals of the two roll cells.
    unsigned long storedPrecision = 1;
    // Stored with the measurement and shown in the azimuth threshold cell, while the warning uses
    // azimuthThreshold from the preferences.
    float storedAzimuthThreshold = 1.0f;
    // Roll precision from the preferences; both rolls are rounded to it before the roll warning
    // compares them.
    unsigned long preferencesPrecision = 1;
    double azimuthThreshold = 1.0;
    double tiltThreshold = 1.0;
    double rollThreshold = 1.0;
    bool tiltIndicator = true;
    bool rollIndicator = true;
    // While the aligner is in path mode no roll warning is raised.
    bool alignerInPathMode = false;
};

// Selects the value of an enumerated setting whose file name starts with the text.
bool Select(IEnumeratedSetting* setting, const QString& name)
{
    // The first matching value wins, so the prefix must not also match an earlier value. The
    // function returns false when none matches.
    for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i)->AsciiMetadataName().startsWith(name)) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            return true;
        }
    }
    return false;
}

// Lists the site row's 23 cells in a fixed order so tests address them by index: 3 is target tilt,
// 5 measured azimuth, 17 to 19 the thresholds, 20 to 22 the azimuth, tilt and roll warnings as
// "true" or "false".
QStringList Cells(const SiteReportRow& row)
{
    const auto flag = [](bool raised) { return raised ? QStringLiteral("true") : QStringLiteral("false"); };
    return {row.Sector(), row.Antenna(), row.TargetAzimuth(), row.TargetTilt(), row.TargetRoll(),
            row.MeasuredAzimuth(), row.MeasuredTilt(), row.MeasuredRoll(), row.Height(), row.HeightType(),
            row.Latitude(), row.Longitude(), row.Date(), row.Time(), row.ImageName(), row.SerialNo(),
            row.GNSSFW(), row.AzimuthThreshold(), row.TiltThreshold(), row.RollThreshold(),
            flag(row.AzimuthWarning()), flag(row.TiltWarning()), flag(row.RollWarning())};
}

// Lists the path row's 24 cells: 17 is the path length, 20 its threshold, and 21 to 23 the length,
// azimuth and tilt warnings.
QStringList Cells(const PathReportRow& row)
{
    const auto flag = [](bool raised) { return raised ? QStringLiteral("true") : QStringLiteral("false"); };
    return {row.PathId(), row.TargetLatitude(), row.TargetLongitude(), row.TargetHeight(), row.TargetAzimuth(),
            row.TargetTilt(), row.MeasuredAzimuth(), row.MeasuredTilt(), row.MeasuredHeight(), row.HeightType(),
            row.MeasuredLatitude(), row.MeasuredLongitude(), row.Date(), row.Time(), row.ImageName(),
            row.SerialNo(), row.GNSSFW(), row.PathLength(), row.AzimuthThreshold(), row.TiltThreshold(),
            row.PathLengthThreshold(), flag(row.PathLengthWarning()), flag(row.AzimuthWarning()),
            flag(row.TiltWarning())};
}

// Keeps the site information alive while the report data points at it. Members are destroyed in
// reverse order, so the data goes before the site.
struct SiteMeasurement
{
    std::unique_ptr<SiteInformation> site;
    std::unique_ptr<AntennaAlignmentReportData> data;
};

// The data points at both the path and the target, which are declared first and so outlive it.
struct PathMeasurement
{
    std::unique_ptr<PathInformation> path;
    std::unique_ptr<Orientation> target;
    std::unique_ptr<PathAlignmentReportData> data;
};

// A stored measurement whose orientation, position, height and target are all gone.
class HollowSiteMeasurement : public AntennaAlignmentReportData
{
public:
    using AntennaAlignmentReportData::AntennaAlignmentReportData;
    // Each accessor returns null, so the formatter meets a measurement without that part.
    IOrientation* MeasuredOrientation() const override { return nullptr; }
    IGeolocation* SiteGeolocation() const override { return nullptr; }
    IHeight* SiteHeight() const override { return nullptr; }
    ISiteInformation* SiteInformation() const override { return nullptr; }
};

class HollowPathMeasurement : public PathAlignmentReportData
{
public:
    using PathAlignmentReportData::PathAlignmentReportData;
    IOrientation* MeasuredOrientation() const override { return nullptr; }
    IGeolocation* SiteGeolocation() const override { return nullptr; }
    IHeight* SiteHeight() const override { return nullptr; }
    IPathInformation* PathInformation() const override { return nullptr; }
    // Also drops the target orientation that path rows compare against.
    IOrientation* TargetOrientation() const override { return nullptr; }
};

// The formatter with real preferences, aligner and folders, in metres, UTC and decimal
// degrees on WGS84.
struct Fixture
{
    // Metres and GMT give heights and times fixed expected text; the serial number and firmware
    // appear in every row's SerialNo and GNSSFW cells.
    Fixture()
    {
        application.preferencesModel = &preferences;
        application.alignerModel = &aligner;
        application.pathManager = &paths;
        formatter.Construct(&application);
        Select(preferences.GetDistanceUnitsSetting(), QStringLiteral("Meters"));
        Select(preferences.GetTimeZoneSetting(), QStringLiteral("(GMT) "));
        preferences.GetSerialNumberSetting()->SetValue(123456);
        preferences.GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("4.2.1"));
    }

    // Rows read preferences when they are formatted, so Apply must run before FormatSiteRow for
    // the case to take effect.
    void Apply(const SiteCase& c)
    {
        preferences.GetRollPrecisionSetting()->SetValue(c.preferencesPrecision);
        preferences.GetAzimuthThresholdSetting()->SetValue(c.azimuthThreshold);
        preferences.GetTiltThresholdSetting()->SetValue(c.tiltThreshold);
        preferences.GetRollThresholdSetting()->SetValue(c.rollThreshold);
        preferences.GetTiltIndicatorEnabledSetting()->SetValue(c.tiltIndicator);
        preferences.GetRollIndicatorEnabledSetting()->SetValue(c.rollIndicator);
        aligner.SetMode(c.alignerInPathMode ? AlignmentInformationType::Path : AlignmentInformationType::Site);
    }

    // The fourth and fifth options appear as the tilt and roll thresholds, 0.5 and 2, and the
    // sixth, -1, as the path length threshold. The key feeds the screenshot file name.
    // heightSource decides whether the height is shown as entered or converted.
    static SiteMeasurement Site(const SiteCase& c, const QString& siteId = QStringLiteral("S1"), unsigned key = 1,
                                HeightSource heightSource = HeightSource::Manual)
    {
        SiteMeasurement m;
        m.site = std::make_unique<SiteInformation>(siteId, QStringLiteral("2"), QStringLiteral("A"),
                                                   c.targetAzimuth, c.targetTilt, c.targetRoll);
        const Geolocation position(45.0, 7.0, 300.0, GpsDatum::Default, kTime, true);
        const Orientation measured(c.measuredAzimuth, c.measuredTilt, c.measuredRoll);
        const Height height(12.0, heightSource);
        const MeasurementOptions options(c.offset, c.inverted, c.storedAzimuthThreshold, 0.5f, 2.0f, -1.0f,
                                         QString(), c.storedPrecision);
        m.data = std::make_unique<AntennaAlignmentReportData>(key, m.site.get(), &position, &measured, &height,
                                                              kTime, &options);
        return m;
    }

    // A path from (45, 7) to a far end the given distance due north (along the meridian).
    static PathMeasurement Path(double northMetres, float lengthThreshold, bool inverted = false)
    {
        PathMeasurement m;
        const double metresPerDegree = 111131.745;  // meridian arc per degree at 45°N
        // 850 m north gives a far end at latitude 45 + 850 / 111131.745 and a formatted length of
        // 850 m; the far end's elevation is 120.
        m.path = std::make_unique<PathInformation>(QStringLiteral("P7"), 45.0 + northMetres / metresPerDegree, 7.0,
                                                   120.0);
        // Target azimuth 0 and tilt 2 against a measured 0.5 and 2: the azimuth is off by 0.5, the
        // tilt not at all.
        m.target = std::make_unique<Orientation>(0.0f, 2.0f, 0.0f);
        const Geolocation position(45.0, 7.0, 300.0, GpsDatum::Default, kTime, true);
        const Orientation measured(0.5f, 2.0f, 0.0f);
        const Height height(12.0, HeightSource::Manual);
        // Azimuth threshold 1 and tilt threshold 0.5 come first; lengthThreshold is sixth.
        const MeasurementOptions options(0.0f, inverted, 1.0f, 0.5f, 0.0f, lengthThreshold, QString(), 0);
        m.data = std::make_unique<PathAlignmentReportData>(1, m.path.get(), &position, &measured, &height,
                                                           m.target.get(), kTime, &options);
        return m;
    }

    // Declared before the application model and formatter that are built over them.
    PreferencesModel preferences;
    AlignerModel aligner;
    PathManager paths;
    FakeApplicationModel application;
    ReportRowFormatter formatter;
};

// Lists the installed locales with "locale -a" and looks for the name case-insensitively. A
// command that fails or takes over 10 seconds counts as the locale being absent.
bool HasSystemLocale(const QString& name)
{
    QProcess locales;
    locales.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    if (!locales.waitForFinished(10000))
        return false;
    const QString list = QString::fromLocal8Bit(locales.readAllStandardOutput()).toLower();
    return list.split(QLatin1Char('\n')).contains(name.toLower());
}
}

// Lets SiteCase travel through QTest data columns.
Q_DECLARE_METATYPE(SiteCase)

class TestReportRowFormatter : public QObject
{
    Q_OBJECT

private slots:
    // Rows build on one another: c keeps earlier changes until it is reset from plain. Each row's
    // setup is therefore everything set since the last reset.
    void siteCells_data()
    {
        QTest::addColumn<SiteCase>("setup");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("expected");

        const SiteCase plain;
        SiteCase c;

        c = plain;
        c.measuredAzimuth = 350.0f;
        QTest::newRow("no offset, no marker") << c << 5 << QStringLiteral("350");
        c.offset = 45.0f;
        QTest::newRow("offset 45 with 350 folds to *35") << c << 5 << QStringLiteral("*35");
        c.offset = -45.0f;
        c.measuredAzimuth = 10.0f;
        // 10 − 45 = −35, folded to 325.
        QTest::newRow("offset -45 with 10 folds to *325") << c << 5 << QStringLiteral("*325");

        c = plain;
        c.inverted = true;
        c.targetTilt = 2.0f;
        QTest::newRow("inverted target tilt 2.0") << c << 3 << QStringLiteral("**-2.0");
        c.targetTilt = 0.0f;
        QTest::newRow("inverted target tilt 0.0 has no minus") << c << 3 << QStringLiteral("**0.0");
        c.measuredTilt = -1.5f;
        QTest::newRow("inverted measured tilt") << c << 6 << QStringLiteral("**1.5");
        c = plain;
        c.measuredTilt = -0.04f;
        // −0.04 rounds to one decimal and shows without a minus sign.
        QTest::newRow("measured tilt -0.04 not inverted") << c << 6 << QStringLiteral("0.0");

        c = plain;
        c.targetRoll = 1.26f;
        c.measuredRoll = -0.4f;
        c.storedPrecision = 0;
        // Precision 0 shows 1.26 as 1 and −0.4 as 0; precision 1 shows 1.3 and −0.4.
        QTest::newRow("stored roll precision 0, target") << c << 4 << QStringLiteral("1");
        QTest::newRow("stored roll precision 0, measured -0.4") << c << 7 << QStringLiteral("0");
        c.storedPrecision = 1;
        QTest::newRow("stored roll precision 1, target") << c << 4 << QStringLiteral("1.3");
        QTest::newRow("stored roll precision 1, measured") << c << 7 << QStringLiteral("-0.4");

        c = plain;
        c.storedAzimuthThreshold = 0.5f;
        // The stored options give thresholds of 0.5, 0.5 and 2, and the cells show them whatever
        // the preferences hold.
        QTest::newRow("stored threshold 0.5") << c << 17 << QStringLiteral("0.5");
        QTest::newRow("stored tilt threshold") << c << 18 << QStringLiteral("0.5");
        QTest::newRow("stored roll threshold 2") << c << 19 << QStringLiteral("2");

        // Roll warning: 1.4 against 0.6 under a threshold of 0.5.
        c = plain;
        c.measuredRoll = 1.4f;
        c.targetRoll = 0.6f;
        c.rollThreshold = 0.5;
        c.preferencesPrecision = 0;
        // In whole degrees 1.4 and 0.6 both round to 1, a difference of 0. In tenths the
        // difference is 0.8, which is above 0.5.
        QTest::newRow("roll 1.4/0.6 in whole degrees: both 1") << c << 22 << QStringLiteral("false");
        c.preferencesPrecision = 1;
        QTest::newRow("roll 1.4/0.6 in tenths: 0.8") << c << 22 << QStringLiteral("true");
        c.alignerInPathMode = true;
        QTest::newRow("roll warning never in path mode") << c << 22 << QStringLiteral("false");
        c.alignerInPathMode = false;
        c.rollIndicator = false;
        QTest::newRow("roll indicator off") << c << 22 << QStringLiteral("false");
        c = plain;
        c.measuredRoll = 1.5f;
        c.targetRoll = 0.4f;
        c.rollThreshold = 0.5;
        c.preferencesPrecision = 0;
        // 1.5 rounds to 2 and 0.4 to 0, a difference of 2.
        QTest::newRow("roll 1.5 rounds away from zero to 2") << c << 22 << QStringLiteral("true");
        c.measuredRoll = -1.5f;
        c.targetRoll = -0.4f;
        QTest::newRow("roll -1.5 rounds away from zero to -2") << c << 22 << QStringLiteral("true");

        // Tilt warning.
        c = plain;
        c.measuredTilt = 9.0f;
        // 9 against 1 is 8 degrees, over the threshold of 1.
        QTest::newRow("tilt off by 8") << c << 21 << QStringLiteral("true");
        c.tiltIndicator = false;
        QTest::newRow("tilt indicator off") << c << 21 << QStringLiteral("false");
        c = plain;
        c.inverted = true;
        c.measuredTilt = 2.0f;
        c.targetTilt = 2.0f;
        // Both stored tilts are 2, so the difference is 0 even though the cells show them negated.
        QTest::newRow("inversion is not applied to the warning") << c << 21 << QStringLiteral("false");

        // Azimuth warning across north; equal is not greater.
        c = plain;
        c.measuredAzimuth = 359.5f;
        c.targetAzimuth = 0.5f;
        // Across north the difference is 1.0, equal to the threshold, so there is no warning;
        // against 1.0 it is 1.5.
        QTest::newRow("359.5 against 0.5, threshold 1") << c << 20 << QStringLiteral("false");
        c.targetAzimuth = 1.0f;
        QTest::newRow("359.5 against 1.0, threshold 1") << c << 20 << QStringLiteral("true");
        c = plain;
        c.measuredAzimuth = 350.0f;
        c.offset = 45.0f;
        c.targetAzimuth = 35.0f;
        // 350 + 45 folds to 35, matching the target.
        QTest::newRow("the offset counts in the warning") << c << 20 << QStringLiteral("false");
        c = plain;
        c.measuredAzimuth = 91.5f;
        c.storedAzimuthThreshold = 5.0f;
        // 91.5 against 90 differs by 1.5, over the preference threshold of 1 though under the
        // stored 5.
        QTest::newRow("current threshold, not the stored one") << c << 20 << QStringLiteral("true");
    }

    // A fresh fixture per row keeps one row's preferences from leaking into the next.
    void siteCells()
    {
        QFETCH(SiteCase, setup);
        QFETCH(int, cell);
        QFETCH(QString, expected);
        Fixture f;
        f.Apply(setup);
        const SiteMeasurement m = Fixture::Site(setup);
        QCOMPARE(Cells(f.formatter.FormatSiteRow(m.data.get())).at(cell), expected);
    }

    // The plain case gives whole-degree azimuths, one-decimal tilt and roll, a manual height of
    // 12.0 m, a 12-hour time and "---" for the missing screenshot. Latitude and longitude are only
    // checked to contain their degrees.
    void aPlainSiteRow()
    {
        Fixture f;
        f.Apply(SiteCase());
        const SiteMeasurement m = Fixture::Site(SiteCase());
        const QStringList cells = Cells(f.formatter.FormatSiteRow(m.data.get()));
        QCOMPARE(cells.size(), 23);
        QCOMPARE(cells.mid(0, 10), (QStringList{"2", "A", "90", "1.0", "0.0", "90", "1.0", "0.0", "12.0 m", "Manual"}));
        QCOMPARE(cells.mid(12), (QStringList{"Mar 05 2019", "6:05:09 PM", "---", "123456", "4.2.1", "1", "0.5", "2",
                                             "false", "false", "false"}));
        QVERIFY2(cells.at(10).contains(QLatin1String("45")), qPrintable(cells.at(10)));
        QVERIFY2(cells.at(11).contains(QLatin1String("7")), qPrintable(cells.at(11)));
    }

    // Positions follow the datum, geoid, units and coordinate format of today's preferences;
    // a geocentric or Lambert format still shows latitude and longitude, in decimal degrees.
    void positionCells()
    {
        Fixture f;
        IEnumeratedSetting* formats = f.preferences.GetCoordinateFormatSetting();
        const SiteMeasurement manual = Fixture::Site(SiteCase());
        QVERIFY(Select(formats, QStringLiteral("N-S Decimal Degrees")));
        const SiteReportRow decimal = f.formatter.FormatSiteRow(manual.data.get());
        QVERIFY(!decimal.Latitude().isEmpty());

        QVERIFY(Select(formats, QStringLiteral("Degrees Minutes Seconds")));
        // Degrees, minutes and seconds give a latitude text that differs from the decimal one.
        QVERIFY(f.formatter.FormatSiteRow(manual.data.get()).Latitude() != decimal.Latitude());
        for (const QString& other : {QStringLiteral("Cartesian"), QStringLiteral("Lambert")}) {
            QVERIFY(Select(formats, other));
            const SiteReportRow row = f.formatter.FormatSiteRow(manual.data.get());
            QCOMPARE(row.Latitude(), decimal.Latitude());
            QCOMPARE(row.Longitude(), decimal.Longitude());
        }

        // A rangefinder or manual height keeps its value on any datum; feet are feet.
        QVERIFY(Select(f.preferences.GetDatumFormatSetting(), QStringLiteral("ED50")));
        QCOMPARE(f.formatter.FormatSiteRow(manual.data.get()).Height(), QStringLiteral("12.0 m"));
        // The datum still moves the position itself.
        QVERIFY(f.formatter.FormatSiteRow(manual.data.get()).Latitude() != decimal.Latitude());
        QVERIFY(Select(f.preferences.GetDistanceUnitsSetting(), QStringLiteral("Feet")));
        // 12 m is 39.37 ft, shown with one decimal as 39.4.
        QCOMPARE(f.formatter.FormatSiteRow(manual.data.get()).Height(), QStringLiteral("39.4 ft"));

        // A GNSS height is an ellipsoid height turned into one above the geoid.
        QVERIFY(Select(f.preferences.GetDistanceUnitsSetting(), QStringLiteral("Meters")));
        QVERIFY(Select(f.preferences.GetDatumFormatSetting(), QStringLiteral("WGS84")));
        const SiteMeasurement gnss = Fixture::Site(SiteCase(), QStringLiteral("S1"), 1, HeightSource::Gps);
        const SiteReportRow row = f.formatter.FormatSiteRow(gnss.data.get());
        QCOMPARE(row.HeightType(), QStringLiteral("GPS AMSL"));
        QVERIFY2(row.Height() != QLatin1String("12.0 m") && row.Height().endsWith(QLatin1String(" m")),
                 qPrintable(row.Height()));
    }

    // 18:05:09 UTC is 13:05:09 at GMT−05:00, shown as 1:05:09 PM on the same day. At GMT+13:00 it
    // is 07:05:09 on the next day.
    void timeFollowsTheTimeZoneSetting()
    {
        Fixture f;
        QVERIFY(Select(f.preferences.GetTimeZoneSetting(), QStringLiteral("(GMT-05:00) Eastern Time")));
        const SiteMeasurement m = Fixture::Site(SiteCase());
        const SiteReportRow row = f.formatter.FormatSiteRow(m.data.get());
        QCOMPARE(row.Date(), QStringLiteral("Mar 05 2019"));
        QCOMPARE(row.Time(), QStringLiteral("1:05:09 PM"));
        QVERIFY(Select(f.preferences.GetTimeZoneSetting(), QStringLiteral("(GMT+13:00)")));
        QCOMPARE(f.formatter.FormatSiteRow(m.data.get()).Date(), QStringLiteral("Mar 06 2019"));
        QCOMPARE(f.formatter.FormatSiteRow(m.data.get()).Time(), QStringLiteral("7:05:09 AM"));
    }

    // The office reads month names and AM/PM in English whatever language the device runs
    // in. Qt takes its system locale from the environment when the process starts, so the
    // check runs in a child of this test under LC_ALL=de_DE.UTF-8 (generated into a
    // private folder when the system lacks it).
    void timeIgnoresTheDeviceLanguage()
    {
        // In the child, the test first confirms the German locale took effect, so the English
        // output below proves something, then formats both a site and a path row.
        if (qEnvironmentVariableIsSet("TARVELL_GERMAN_CHILD")) {
            QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
            QVERIFY(QDate(2019, 3, 5).toString(QStringLiteral("MMM")) != QLatin1String("Mar"));
            Fixture f;
            QVERIFY(Select(f.preferences.GetTimeZoneSetting(), QStringLiteral("(GMT-05:00) Eastern Time")));
            const SiteMeasurement site = Fixture::Site(SiteCase());
            const SiteReportRow row = f.formatter.FormatSiteRow(site.data.get());
            QCOMPARE(row.Date(), QStringLiteral("Mar 05 2019"));
            QCOMPARE(row.Time(), QStringLiteral("1:05:09 PM"));
            const PathMeasurement path = Fixture::Path(850.0, -1.0f);
            const PathReportRow pathRow = f.formatter.FormatPathRow(path.data.get());
            QCOMPARE(pathRow.Date(), QStringLiteral("Mar 05 2019"));
            QCOMPARE(pathRow.Time(), QStringLiteral("1:05:09 PM"));
            return;
        }

        // In the parent, the test builds a German environment, generating the locale into a
        // temporary folder when the system lacks it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QTemporaryDir locales;
        if (!HasSystemLocale(QStringLiteral("de_DE.utf8"))) {
            QVERIFY(locales.isValid());
            const int generated = QProcess::execute(
                QStringLiteral("localedef"),
                {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                 locales.filePath(QStringLiteral("de_DE.UTF-8"))});
            // Qt reads the language from LC_ALL alone; the C library's locale only makes the
            // child's environment complete, so a failed generation is not fatal.
            if (generated == 0)
                environment.insert(QStringLiteral("LOCPATH"), locales.path());
            else
                qWarning("localedef could not generate de_DE.UTF-8; the C library stays in C");
        }
        // The marker variable makes the child take the branch above.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        environment.insert(QStringLiteral("TARVELL_GERMAN_CHILD"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this test binary again with only this test function.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("timeIgnoresTheDeviceLanguage")});
        // Waits up to 120 seconds; the child's merged output becomes the failure message.
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    }

    // The image name is the screenshot's name without extension while the file is in
    // the report folder; a missing folder is made.
    void imageName()
    {
        Fixture f;
        const QString folder = DevicePath::Map(kReports + QStringLiteral("S9-A-Report/"));
        QVERIFY(!QDir(folder).exists());
        const SiteMeasurement m = Fixture::Site(SiteCase(), QStringLiteral("S9"), 7);
        QCOMPARE(m.data->ScreenShotFilename(), QStringLiteral("KTX007.JPG"));
        // The image cell is worked out on every format: "---" without the file, the base name with
        // it, and "---" again once the file is removed.
        QCOMPARE(f.formatter.FormatSiteRow(m.data.get()).ImageName(), QStringLiteral("---"));
        QVERIFY(QDir(folder).exists());

        QFile screenshot(folder + QStringLiteral("KTX007.JPG"));
        QVERIFY(screenshot.open(QIODevice::WriteOnly));
        screenshot.close();
        QCOMPARE(f.formatter.FormatSiteRow(m.data.get()).ImageName(), QStringLiteral("KTX007"));
        QVERIFY(screenshot.remove());
        QCOMPARE(f.formatter.FormatSiteRow(m.data.get()).ImageName(), QStringLiteral("---"));
    }

    // Formatting a null measurement throws ExceptionCodes for both row kinds.
    void nullMeasurementThrows()
    {
        Fixture f;
        QVERIFY_EXCEPTION_THROWN(f.formatter.FormatSiteRow(nullptr), ExceptionCodes);
        QVERIFY_EXCEPTION_THROWN(f.formatter.FormatPathRow(nullptr), ExceptionCodes);
    }

    // A measurement without its parts shows "---" where a part is needed and raises no
    // warning; the cells of its own values stay.
    void missingPartsShowDashes()
    {
        Fixture f;
        f.Apply(SiteCase());
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("2"), QStringLiteral("A"), 0.0f, 0.0f, 0.0f);
        const Geolocation position(45.0, 7.0, 300.0, GpsDatum::Default, kTime, true);
        const Orientation measured(90.0f, 1.0f, 0.0f);
        const Height height(12.0, HeightSource::Manual);
        const MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, 100.0f, QString(), 1);
        const HollowSiteMeasurement hollowSite(1, &site, &position, &measured, &height, kTime, &options);
        // The first 12 cells, sector through longitude, need a missing part and show "---"; date
        // and time come from the measurement itself.
        const QStringList siteCells = Cells(f.formatter.FormatSiteRow(const_cast<HollowSiteMeasurement*>(&hollowSite)));
        QStringList expected;
        for (int i = 0; i < 12; ++i)
            expected << QStringLiteral("---");
        QCOMPARE(siteCells.mid(0, 12), expected);
        QCOMPARE(siteCells.mid(12, 3), (QStringList{"Mar 05 2019", "6:05:09 PM", "---"}));
        QCOMPARE(siteCells.mid(20), (QStringList{"false", "false", "false"}));

        // The path cells that need a part show "---" too, while the length threshold cell 20 shows
        // 100 from the options.
        PathInformation path(QStringLiteral("P7"), 45.01, 7.0, 100.0);
        Orientation target(0.0f, 0.0f, 0.0f);
        const HollowPathMeasurement hollowPath(1, &path, &position, &measured, &height, &target, kTime, &options);
        const QStringList pathCells = Cells(f.formatter.FormatPathRow(const_cast<HollowPathMeasurement*>(&hollowPath)));
        QCOMPARE(pathCells.mid(0, 12), expected);
        QCOMPARE(pathCells.at(14), QStringLiteral("---"));
        QCOMPARE(pathCells.at(17), QStringLiteral("---"));
        QCOMPARE(pathCells.at(20), QStringLiteral("100"));
        QCOMPARE(pathCells.mid(21), (QStringList{"false", "false", "false"}));
    }

    // Each row gives the far end's distance north, the units and the stored length threshold, and
    // expects the length, threshold and warning cells.
    void pathLength_data()
    {
        QTest::addColumn<double>("north");
        QTest::addColumn<QString>("units");
        QTest::addColumn<float>("threshold");
        QTest::addColumn<QStringList>("expected");  // length, threshold, warning

        // A threshold of −1 or 0 shows an empty threshold cell and raises no warning.
        QTest::newRow("850 m, threshold off") << 850.0 << "Meters" << -1.0f << QStringList{"850 m", "", "false"};
        QTest::newRow("850 m, threshold 0") << 850.0 << "Meters" << 0.0f << QStringList{"850 m", "", "false"};
        QTest::newRow("850 m over 800 m") << 850.0 << "Meters" << 800.0f << QStringList{"850 m", "800", "true"};
        QTest::newRow("850 m within 900 m") << 850.0 << "Meters" << 900.0f << QStringList{"850 m", "900", "false"};
        // From 1250 m the length is shown in Km.
        QTest::newRow("1.25 Km") << 1250.0 << "Meters" << -1.0f << QStringList{"1.25 Km", "", "false"};
        QTest::newRow("12.5 Km") << 12500.0 << "Meters" << -1.0f << QStringList{"12.5 Km", "", "false"};
        // 850 m is 2788.7 ft, shown as 2789, and the 800 m threshold is 2624.7 ft, shown as 2625;
        // both follow the unit setting.
        QTest::newRow("feet") << 850.0 << "Feet" << 800.0f << QStringList{"2789 ft", "2625", "true"};
    }

    void pathLength()
    {
        QFETCH(double, north);
        QFETCH(QString, units);
        QFETCH(float, threshold);
        QFETCH(QStringList, expected);
        Fixture f;
        QVERIFY(Select(f.preferences.GetDistanceUnitsSetting(), units));
        const PathMeasurement m = Fixture::Path(north, threshold);
        const PathReportRow row = f.formatter.FormatPathRow(m.data.get());
        QCOMPARE((QStringList{row.PathLength(), row.PathLengthThreshold(),
                              row.PathLengthWarning() ? "true" : "false"}),
                 expected);
    }

    // The inverted path shows both tilts as **-2.0. The measured azimuth 0.5 and the manual height
    // follow them, and with a threshold of −1 the length threshold cell is empty.
    void aPlainPathRow()
    {
        Fixture f;
        f.Apply(SiteCase());
        const PathMeasurement m = Fixture::Path(850.0, -1.0f, true);
        const QStringList cells = Cells(f.formatter.FormatPathRow(m.data.get()));
        QCOMPARE(cells.size(), 24);
        QCOMPARE(cells.at(0), QStringLiteral("P7"));
        // The far end's elevation is a GNSS height: it goes through the geoid.
        QVERIFY2(cells.at(3) != QLatin1String("120.0 m") && cells.at(3).endsWith(QLatin1String(" m")),
                 qPrintable(cells.at(3)));
        QCOMPARE(cells.mid(4, 6), (QStringList{"0", "**-2.0", "0.5", "**-2.0", "12.0 m", "Manual"}));
        QCOMPARE(cells.mid(12), (QStringList{"Mar 05 2019", "6:05:09 PM", "---", "123456", "4.2.1", "850 m", "1",
                                             "0.5", "", "false", "false", "false"}));

        // The path row compares the target stored with the measurement; the tilt warning
        // still needs the tilt indicator.
        preferencesWithTightThresholds(f);
        const PathReportRow tight = f.formatter.FormatPathRow(m.data.get());
        // The measured azimuth 0.5 is off the stored target 0 by more than 0.25.
        QVERIFY(tight.AzimuthWarning());
        QVERIFY(!tight.TiltWarning());
    }

private:
    // Changes preferences after the row was first formatted; the next FormatPathRow picks them up.
    static void preferencesWithTightThresholds(Fixture& f)
    {
        f.preferences.GetAzimuthThresholdSetting()->SetValue(0.25);
        f.preferences.GetTiltThresholdSetting()->SetValue(0.0);
        f.preferences.GetTiltIndicatorEnabledSetting()->SetValue(false);
    }
};

// Generates main for this test class, and the moc include supplies its meta-object code.
TARVELL_TEST_MAIN(TestReportRowFormatter)
#include "tst_reportrowformatter.moc"

/*
 * Tests how AlignerModel fills its target orientation. In site mode it copies the orientation from
 * site information. In path mode it computes the orientation from the live position and the path's
 * far end, and it notifies subscribed observers when the target or the model changes.
 * AlignerFixture wires one aligner to a fake application with a recording log, to a
 * MutableGeolocation, and to two counting observers. The tests reset these counters after setup so
 * that only the step under test is counted. Path geometry is checked against PROJ's geod and cct
 * tools, run as separate processes, and against the coordinate library called directly.
 */
#include "AlignerModel.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Geolocation.h"
#include "KLT_Coordinate.h"
#include "MutableGeolocation.h"
#include "PathInformation.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Non-finite inputs used as coordinates in the rows where the geodesy library is expected to fail.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Converts the atan2 result from radians to degrees when the expected vertical angle is derived.
const double kPi = 3.14159265358979323846;

// Counts ModelDidChange calls. Tests set calls back to 0 after setup, so a later comparison counts
// only the notifications sent by the step under test.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};

// A site whose target angles are missing.
class SiteWithoutTarget : public ISiteInformation
{
public:
    const QString& SiteOrPathName() const override { return m_name; }
    const QString& SiteIdentifier() const override { return m_name; }
    const QString& SectorIdentifier() const override { return m_name; }
    const QString& AntennaPosition() const override { return m_name; }
    // Returning no orientation is the case the aligner must log as an error and answer by
    // invalidating its target.
    IOrientation* TargetOrientation() const override { return nullptr; }

private:
    // All four identifier accessors return this one string; no test reads it.
    QString m_name = QStringLiteral("S1");
};

// A path whose far end is whatever the test hands it (also nothing), so that the far
// end's own validity flag can be set.
class PathWithFarEnd : public IPathInformation
{
public:
    // Takes ownership of the far end. A null pointer is accepted, and TargetLocation then returns
    // null.
    explicit PathWithFarEnd(std::unique_ptr<IGeolocation> farEnd)
        : m_farEnd(std::move(farEnd))
    {
    }
    const QString& SiteOrPathName() const override { return m_name; }
    const QString& PathIdentifier() const override { return m_name; }
    IGeolocation* TargetLocation() const override { return m_farEnd.get(); }

private:
    QString m_name = QStringLiteral("P1");
    std::unique_ptr<IGeolocation> m_farEnd;
};

// The validity flag is passed straight into the Geolocation, so a caller can build a far end with
// correct coordinates that still reports itself invalid.
std::unique_ptr<IGeolocation> FarEnd(double latitude, double longitude, double elevation, bool valid)
{
    return std::make_unique<Geolocation>(latitude, longitude, elevation, GpsDatum::Default,
                                         QDateTime::currentDateTime(), valid);
}

// An aligner wired to a fake application with a recording log and to a live position.
struct AlignerFixture
{
    // Members are built in declaration order, so the log and the application exist before the
    // aligner is constructed against them, and they are destroyed after it.
    FakeLogManager log;
    FakeApplicationModel application;
    MutableGeolocation position;
    AlignerModel aligner;
    // Both observers are unsubscribed in the destructor body, before any member is destroyed.
    CountingObserver alignerObserver;
    CountingObserver targetObserver;

    // The log must be attached before Construct so that errors raised from then on are recorded.
    // The position source is set before any test sets path or mode.
    AlignerFixture()
    {
        application.logManager = &log;
        aligner.Construct(&application);
        aligner.SetGeolocationSource(&position);
        aligner.SubscribeForChangeNotifications(&alignerObserver);
        aligner.GetTargetOrientation()->SubscribeForChangeNotifications(&targetObserver);
    }
    // Unsubscribes in the reverse order of subscription, then shuts the aligner down while the
    // application and position still exist.
    ~AlignerFixture()
    {
        aligner.GetTargetOrientation()->UnSubscribeFromChangeNotifications(&targetObserver);
        aligner.UnSubscribeFromChangeNotifications(&alignerObserver);
        aligner.Shutdown();
    }
    IMutableOrientation* target() { return aligner.GetTargetOrientation(); }
};

// Runs one of PROJ's command-line tools over one line of input and splits its answer.
QStringList RunProjTool(const QString& program, const QStringList& arguments, const QString& input)
{
    // Waits up to 10 s for the tool to start and 30 s for it to finish. A tool that is missing,
    // that times out, that crashes, or that exits non-zero gives an empty list, which the callers'
    // size checks report as a failure.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    // The one input line ends with a newline. Closing the write channel gives the tool end of
    // input, so it prints its answer and exits.
    process.write(input.toLatin1() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // Splits on any run of whitespace and drops empty fields. The caller then picks fields by
    // position, for example latitude and longitude at indices 0 and 1 of geod's direct answer.
    return QString::fromLatin1(process.readAllStandardOutput())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString Number(double value)
{
    // Fixed notation with 12 decimals, so that the PROJ tools get full-precision values and never
    // exponent notation; 45.0 becomes "45.000000000000".
    return QString::number(value, 'f', 12);
}
}

class TestAlignerModel : public QObject
{
    Q_OBJECT

private slots:
    // Setting Site right after construction must notify no one, so this test expects the aligner
    // to start in site mode. A real change notifies the aligner's observers once, and repeating
    // that change notifies no one.
    void sameModeAgainDoesNothing()
    {
        AlignerFixture f;
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 45.0f, -3.0f, 2.0f);
        f.aligner.SetSiteInformation(&site);
        // Discards the notification sent by SetSiteInformation.
        f.alignerObserver.calls = 0;
        f.targetObserver.calls = 0;

        f.aligner.SetMode(AlignmentInformationType::Site);
        QCOMPARE(f.alignerObserver.calls, 0);
        QCOMPARE(f.targetObserver.calls, 0);

        f.aligner.SetMode(AlignmentInformationType::Path);
        QCOMPARE(f.aligner.GetMode(), AlignmentInformationType::Path);
        QCOMPARE(f.alignerObserver.calls, 1);
        f.aligner.SetMode(AlignmentInformationType::Path);
        QCOMPARE(f.alignerObserver.calls, 1);
    }

    void siteTargetIsCopied_data()
    {
        QTest::addColumn<float>("azimuth");
        QTest::addColumn<float>("tilt");
        QTest::addColumn<float>("roll");
        QTest::addColumn<float>("expectedAzimuth");
        QTest::addColumn<float>("expectedTilt");
        QTest::addColumn<float>("expectedRoll");
        QTest::newRow("as entered") << 45.0f << -3.0f << 2.0f << 45.0f << -3.0f << 2.0f;
        // Each angle is folded by a whole turn: azimuth 370 becomes 10, tilt 181 becomes −179, and
        // roll −190 becomes 170.
        QTest::newRow("folded into range") << 370.0f << 181.0f << -190.0f << 10.0f << -179.0f << 170.0f;
    }

    // QTEST compares each read angle with the data column of the given name.
    void siteTargetIsCopied()
    {
        QFETCH(float, azimuth);
        QFETCH(float, tilt);
        QFETCH(float, roll);
        AlignerFixture f;
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), azimuth, tilt, roll);

        f.aligner.SetSiteInformation(&site);
        QCOMPARE(f.aligner.GetSiteInformation(), &site);
        QTEST(f.target()->AzimuthInDegrees(), "expectedAzimuth");
        QTEST(f.target()->TiltInDegrees(), "expectedTilt");
        QTEST(f.target()->RollInDegrees(), "expectedRoll");
        QVERIFY(f.target()->AllAnglesValid());
        // Copying the site's angles gives exactly one aligner notification.
        QCOMPARE(f.alignerObserver.calls, 1);
        QVERIFY(f.log.errors.isEmpty());
    }

    void noSiteInvalidatesTheTargetAndNotifies()
    {
        AlignerFixture f;
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 45.0f, -3.0f, 2.0f);
        f.aligner.SetSiteInformation(&site);
        f.alignerObserver.calls = 0;

        // A null site invalidates all three target angles and still notifies the aligner's
        // observers once.
        f.aligner.SetSiteInformation(nullptr);
        QCOMPARE(f.aligner.GetSiteInformation(), nullptr);
        QVERIFY(!f.target()->AzimuthIsValid());
        QVERIFY(!f.target()->TiltIsValid());
        QVERIFY(!f.target()->RollIsValid());
        QCOMPARE(f.alignerObserver.calls, 1);
        QVERIFY(f.log.errors.isEmpty());
    }

    void siteWithoutTargetAnglesIsLogged()
    {
        AlignerFixture f;
        SiteInformation good(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 45.0f, -3.0f, 2.0f);
        f.aligner.SetSiteInformation(&good);
        SiteWithoutTarget broken;

        // Replacing a good site with one that has no orientation invalidates the previous target
        // and logs exactly one error. That error carries the aligner's source file and a positive
        // line number.
        f.aligner.SetSiteInformation(&broken);
        QVERIFY(!f.target()->AzimuthIsValid());
        QVERIFY(!f.target()->TiltIsValid());
        QVERIFY(!f.target()->RollIsValid());
        QCOMPARE(f.log.errors.size(), 1);
        QCOMPARE(f.log.errors.at(0).message, QStringLiteral("Target orientation of site is null in AlignerModel"));
        QVERIFY(f.log.errors.at(0).sourceFile.endsWith(QStringLiteral("AlignerModel.cpp")));
        QVERIFY(f.log.errors.at(0).line > 0);
    }

    void currentAlignmentInformationFollowsTheMode_data()
    {
        // The mode is stored as an int and cast back to the enum before SetMode is called.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("site") << int(AlignmentInformationType::Site) << "site";
        QTest::newRow("path") << int(AlignmentInformationType::Path) << "path";
        // In Unassigned mode, no current alignment information is expected, even though both a
        // site and a path are stored.
        QTest::newRow("neither") << int(AlignmentInformationType::Unassigned) << "none";
    }

    void currentAlignmentInformationFollowsTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, expected);
        AlignerFixture f;
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 45.0f, -3.0f, 2.0f);
        PathInformation path(QStringLiteral("P1"), 45.1, 10.1, 100.0);
        f.aligner.SetSiteInformation(&site);
        f.aligner.SetPathInformation(&path);

        f.aligner.SetMode(static_cast<AlignmentInformationType>(mode));
        IAlignmentInformation* current = f.aligner.GetCurrentAlignmentInformation();
        if (expected == QLatin1String("site"))
            QCOMPARE(current, static_cast<IAlignmentInformation*>(&site));
        else if (expected == QLatin1String("path"))
            QCOMPARE(current, static_cast<IAlignmentInformation*>(&path));
        else
            QCOMPARE(current, nullptr);
        // Changing the mode keeps both stored objects; it only chooses which one is current.
        QCOMPARE(f.aligner.GetSiteInformation(), &site);
        QCOMPARE(f.aligner.GetPathInformation(), &path);
    }

    void neitherModeLeavesTheTargetAlone()
    {
        AlignerFixture f;
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 45.0f, -3.0f, 2.0f);
        f.aligner.SetSiteInformation(&site);
        // In Unassigned mode the target is expected to keep the site's angles and send no
        // notification, even when the site is cleared and the position moves.
        f.aligner.SetMode(AlignmentInformationType::Unassigned);
        f.targetObserver.calls = 0;

        f.aligner.SetSiteInformation(nullptr);
        f.position.UpdateGeolocation(45.0, 10.0, 100.0);
        QVERIFY(f.target()->AllAnglesValid());
        QCOMPARE(f.target()->AzimuthInDegrees(), 45.0f);
        QCOMPARE(f.targetObserver.calls, 0);
    }

    // The near end and the far end are laid out with PROJ's geod (direct problem); the
    // expected azimuth and distance come from geod's inverse problem and the expected
    // vertical angle from PROJ's topocentric conversion of the far end, all on WGS84.
    void pathTargetMatchesIndependentGeodesy_data()
    {
        // The near end, bearing and distance lay out the far end. expectedAzimuth is geod's
        // azimuth rounded to a whole degree, and it is also checked against the fixture itself.
        QTest::addColumn<double>("nearLatitude");
        QTest::addColumn<double>("nearLongitude");
        QTest::addColumn<double>("nearHeight");
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("farHeight");
        QTest::addColumn<float>("expectedAzimuth");
        QTest::newRow("10 km due east, equal heights") << 45.0 << 10.0 << 100.0 << 90.0 << 10000.0 << 100.0 << 90.0f;
        QTest::newRow("10 km due east, far end 100 m higher")
            << 45.0 << 10.0 << 100.0 << 90.0 << 10000.0 << 200.0 << 90.0f;
        // 123.4 rounds down to 123.
        QTest::newRow("123.4 rounds down") << 45.0 << 10.0 << 100.0 << 123.4 << 10000.0 << 100.0 << 123.0f;
        // Southern hemisphere, westward, with the far end 280 m below the near end, so the
        // vertical angle is negative. 270.6 rounds up to 271.
        QTest::newRow("270.6 rounds up, south, far end lower")
            << -33.9 << 151.2 << 300.0 << 270.6 << 25000.0 << 20.0 << 271.0f;
        // 359.6 plus 0.5 gives floor 360, which is folded to 0.
        QTest::newRow("359.6 rounds to 360, folded to 0") << 60.0 << -3.0 << 150.0 << 359.6 << 5000.0 << 150.0 << 0.0f;
        // At latitude −17, 20 km heading 80 from longitude 179.95 passes longitude 180.
        QTest::newRow("across the date line") << -17.0 << 179.95 << 10.0 << 80.0 << 20000.0 << 60.0 << 80.0f;
    }

    void pathTargetMatchesIndependentGeodesy()
    {
        QFETCH(double, nearLatitude);
        QFETCH(double, nearLongitude);
        QFETCH(double, nearHeight);
        QFETCH(double, bearing);
        QFETCH(double, distance);
        QFETCH(double, farHeight);
        QFETCH(float, expectedAzimuth);

        // geod's direct problem takes "lat lon azimuth distance" and answers the far end's
        // latitude and longitude first.
        const QStringList far = RunProjTool(QStringLiteral("geod"), {"+ellps=WGS84", "-f", "%.12f"},
                                            Number(nearLatitude) + ' ' + Number(nearLongitude) + ' '
                                                + Number(bearing) + ' ' + Number(distance));
        QVERIFY2(far.size() >= 2, "PROJ's geod (package proj-bin) is needed for this check");
        // The far end is also passed on to the next two tools as geod's own strings, so both tools
        // see the same digits.
        const double farLatitude = far.at(0).toDouble();
        const double farLongitude = far.at(1).toDouble();

        // geod's inverse problem (-I) answers forward azimuth, back azimuth and distance, so
        // fields 0 and 2 are read.
        const QStringList inverse = RunProjTool(QStringLiteral("geod"), {"-I", "+ellps=WGS84", "-f", "%.12f"},
                                                Number(nearLatitude) + ' ' + Number(nearLongitude) + ' '
                                                    + far.at(0) + ' ' + far.at(1));
        QVERIFY2(inverse.size() >= 3, "geod's inverse problem gave no answer");
        double geodAzimuth = inverse.at(0).toDouble();
        const double geodDistance = inverse.at(2).toDouble();

        // The pipeline converts geodetic coordinates to geocentric cartesian and then to east,
        // north and up, centred on the near end. cct reads longitude first, so the far end is
        // given as longitude, latitude, height.
        const QStringList enu = RunProjTool(
            QStringLiteral("cct"),
            {"-d", "6", "+proj=pipeline", "+step", "+proj=cart", "+ellps=WGS84", "+step", "+proj=topocentric",
             "+ellps=WGS84", "+lat_0=" + Number(nearLatitude), "+lon_0=" + Number(nearLongitude),
             "+h_0=" + Number(nearHeight)},
            far.at(1) + ' ' + far.at(0) + ' ' + Number(farHeight));
        QVERIFY2(enu.size() >= 3, "PROJ's cct (package proj-bin) is needed for this check");
        const double east = enu.at(0).toDouble(), north = enu.at(1).toDouble(), up = enu.at(2).toDouble();
        // Elevation angle of the far end above the near end's horizontal plane. For example, up
        // 100 m over 10 000 m horizontal gives about 0.573°.
        const double verticalAngle = std::atan2(up, std::hypot(east, north)) * 180.0 / kPi;

        // The fixture itself: geod agrees on the direction and finds the far end where it
        // was put, and the coordinate library measures the same distance.
        if (geodAzimuth < 0.0)
            geodAzimuth += 360.0;
        // geod reports negative azimuths west of north; adding 360 brings them into 0 to 360.
        // Adding 0.5 and taking floor rounds half up: −89.4 becomes 270.6, then floor(271.1) =
        // 271.
        double wholeDegrees = std::floor(geodAzimuth + 0.5);
        if (wholeDegrees >= 360.0)
            wholeDegrees -= 360.0;
        QCOMPARE(float(wholeDegrees), expectedAzimuth);
        // geod must find the far end at the laid-out distance, within 1 cm.
        QVERIFY(std::abs(geodDistance - distance) < 0.01);
        // The library's points are zero-initialised, and the degrees are converted by the
        // library's own functions. Elevation is narrowed to float.
        KLT_Point_t nearPoint{}, farPoint{};
        KLT_Coordinate_ConvertFromNorthLatitude(&nearPoint.latitude, nearLatitude);
        KLT_Coordinate_ConvertFromEastLongitude(&nearPoint.longitude, nearLongitude);
        nearPoint.elevation = float(nearHeight);
        KLT_Coordinate_ConvertFromNorthLatitude(&farPoint.latitude, farLatitude);
        KLT_Coordinate_ConvertFromEastLongitude(&farPoint.longitude, farLongitude);
        farPoint.elevation = float(farHeight);
        KLT_TargetPathOrientation_t library{};
        QCOMPARE(KLT_CalculateTargetPathOrientation(&nearPoint, &farPoint, &library), int(KLT_OK));
        // The library's distance must agree with geod's within 1 m.
        QVERIFY2(std::abs(library.distanceMeters - geodDistance) <= 1.0,
                 qPrintable(QStringLiteral("library %1 m, geod %2 m").arg(library.distanceMeters).arg(geodDistance)));
        // Before the aligner rounds it, the library's direction is geod's to 0.01 degrees.
        const double azimuthError = std::remainder(library.azimuthDegrees - geodAzimuth, 360.0);
        // std::remainder wraps the difference into −180 to 180, so 359.995 against 0.004 counts as
        // −0.009, not 359.991.
        QVERIFY2(std::abs(azimuthError) <= 0.01,
                 qPrintable(QStringLiteral("library %1, geod %2")
                                .arg(library.azimuthDegrees, 0, 'f', 6)
                                .arg(geodAzimuth, 0, 'f', 6)));
        QVERIFY2(std::abs(library.verticalAngleDegrees - verticalAngle) <= 0.01,
                 qPrintable(QStringLiteral("library %1, PROJ %2").arg(library.verticalAngleDegrees).arg(verticalAngle)));

        // Entered in site mode, the path gives no target until the aligner switches to path
        // mode; then the target is worked out at once from the current position.
        AlignerFixture f;
        // The position is known before any path exists.
        f.position.UpdateGeolocation(nearLatitude, nearLongitude, nearHeight);
        PathInformation path(QStringLiteral("P1"), farLatitude, farLongitude, farHeight);
        // In the starting site mode, a path alone leaves the target invalid.
        f.aligner.SetPathInformation(&path);
        QVERIFY(!f.target()->AzimuthIsValid());
        f.targetObserver.calls = 0;

        // Switching to path mode computes the target immediately, with exactly one notification
        // from the target.
        f.aligner.SetMode(AlignmentInformationType::Path);
        QCOMPARE(f.targetObserver.calls, 1);
        QVERIFY(f.target()->AllAnglesValid());
        QVERIFY2(std::abs(f.target()->AzimuthInDegrees() - expectedAzimuth) <= 0.01f,
                 qPrintable(QString::number(f.target()->AzimuthInDegrees())));
        // Tilt is the negated vertical angle: a far end above the near end gives a negative tilt.
        QVERIFY2(std::abs(f.target()->TiltInDegrees() - (-verticalAngle)) <= 0.01,
                 qPrintable(QStringLiteral("tilt %1, expected %2").arg(f.target()->TiltInDegrees()).arg(-verticalAngle)));
        // Roll is expected to be exactly 0 for a path target.
        QCOMPARE(f.target()->RollInDegrees(), 0.0f);
        QVERIFY(f.log.errors.isEmpty());
    }

    void everyPositionChangeRecomputesThePathTarget()
    {
        AlignerFixture f;
        PathInformation path(QStringLiteral("P1"), 45.0, 10.0, 100.0);
        f.aligner.SetPathInformation(&path);
        f.aligner.SetMode(AlignmentInformationType::Path);
        f.alignerObserver.calls = 0;
        // From here, only notifications caused by position changes are counted.
        f.targetObserver.calls = 0;

        struct Step
        {
            double latitude, longitude;
            float azimuth;
        };
        // Walks around the far end at 45, 10. From the south it lies at 0, from the east at 270,
        // from the north at 180, and from the west at 90.
        const Step walk[] = {{44.9, 10.0, 0.0f}, {45.0, 10.1, 270.0f}, {45.1, 10.0, 180.0f}, {45.0, 9.9, 90.0f}};
        int changes = 0;
        for (const Step& step : walk) {
            f.position.UpdateGeolocation(step.latitude, step.longitude, 100.0);
            ++changes;
            // Each position update is expected to recompute the target and notify the target's
            // observers once.
            QCOMPARE(f.targetObserver.calls, changes);
            QCOMPARE(f.target()->AzimuthInDegrees(), step.azimuth);
            QVERIFY(f.target()->AllAnglesValid());
        }
        // The aligner's own observers hear of target changes only through the target.
        QCOMPARE(f.alignerObserver.calls, 0);
    }

    void invalidPositionInvalidatesTheTarget()
    {
        AlignerFixture f;
        PathInformation path(QStringLiteral("P1"), 45.0, 10.0, 100.0);
        f.aligner.SetPathInformation(&path);
        f.aligner.SetMode(AlignmentInformationType::Path);
        // No position has been given yet, so path mode alone cannot produce a target.
        QVERIFY(!f.target()->AzimuthIsValid());

        f.position.UpdateGeolocation(44.9, 10.0, 100.0);
        QVERIFY(f.target()->AllAnglesValid());

        // An invalidated position clears all three angles.
        f.position.Invalidate();
        QVERIFY(!f.target()->AzimuthIsValid());
        QVERIFY(!f.target()->TiltIsValid());
        QVERIFY(!f.target()->RollIsValid());

        // A later valid position restores the target without any other call.
        f.position.UpdateGeolocation(45.0, 10.1, 100.0);
        QVERIFY(f.target()->AllAnglesValid());
        QCOMPARE(f.target()->AzimuthInDegrees(), 270.0f);
        QVERIFY(f.log.errors.isEmpty());
    }

    void pathTargetNeedsPositionPathAndFarEnd_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("expectValid");
        QTest::newRow("no position source") << "source" << false;
        QTest::newRow("no path") << "path" << false;
        QTest::newRow("path without far end") << "far end" << false;
        // A far end whose own validity flag is false is still used. The near end at 44.9 lies due
        // south of it, so the expected azimuth is 0.
        QTest::newRow("far end flagged invalid is still used") << "far end flag" << true;
    }

    // Builds its own aligner instead of the fixture, so that the position source can be left
    // unset.
    void pathTargetNeedsPositionPathAndFarEnd()
    {
        QFETCH(QString, missing);
        QFETCH(bool, expectValid);
        FakeLogManager log;
        FakeApplicationModel application;
        application.logManager = &log;
        MutableGeolocation position;
        position.UpdateGeolocation(44.9, 10.0, 100.0);
        AlignerModel aligner;
        aligner.Construct(&application);
        if (missing != QLatin1String("source"))
            aligner.SetGeolocationSource(&position);
        // Only the "far end" row passes no far end, and only the "far end flag" row marks the far
        // end invalid.
        PathWithFarEnd path(missing == QLatin1String("far end")
                                ? nullptr
                                : FarEnd(45.0, 10.0, 100.0, missing != QLatin1String("far end flag")));
        if (missing != QLatin1String("path"))
            aligner.SetPathInformation(&path);
        // A valid site target first, so that switching to path mode has something to clear.
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 45.0f, -3.0f, 2.0f);
        // Set after the path, while the aligner is still in site mode, so the target starts out
        // valid.
        aligner.SetSiteInformation(&site);
        QVERIFY(aligner.GetTargetOrientation()->AllAnglesValid());

        // When any input is missing, switching to path mode is expected to invalidate the site's
        // target.
        aligner.SetMode(AlignmentInformationType::Path);
        QCOMPARE(aligner.GetTargetOrientation()->AllAnglesValid(), expectValid);
        QCOMPARE(aligner.GetTargetOrientation()->AzimuthIsValid(), expectValid);
        if (expectValid)
            QCOMPARE(aligner.GetTargetOrientation()->AzimuthInDegrees(), 0.0f);
        // A missing input is not an error: nothing is logged.
        QVERIFY(log.errors.isEmpty());
        // Without the fixture, the shutdown has to be done here.
        aligner.Shutdown();
    }

    void libraryFailureKeepsThePreviousTarget_data()
    {
        QTest::addColumn<bool>("nearEnd");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("description");
        // description is the text the error message is expected to end with. "nearEnd" rows put
        // the bad value into the live position instead of the path.
        QTest::newRow("far end latitude NaN") << false << kNaN << 10.0 << 100.0 << "Invalid argument";
        QTest::newRow("far end latitude 91") << false << 91.0 << 10.0 << 100.0 << "Invalid argument";
        QTest::newRow("far end longitude NaN") << false << 45.0 << kNaN << 100.0 << "Invalid argument";
        QTest::newRow("far end height infinite") << false << 45.0 << 10.0 << kInf << "Value is not a finite number";
        QTest::newRow("near end longitude NaN") << true << 44.9 << kNaN << 100.0 << "Invalid argument";
    }

    void libraryFailureKeepsThePreviousTarget()
    {
        QFETCH(bool, nearEnd);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, height);
        QFETCH(QString, description);
        AlignerFixture f;
        f.position.UpdateGeolocation(44.9, 10.0, 100.0);
        // The far end is 100 m higher and due north, so the valid first target has azimuth 0 and a
        // negative tilt.
        PathInformation good(QStringLiteral("P1"), 45.0, 10.0, 200.0);
        f.aligner.SetPathInformation(&good);
        f.aligner.SetMode(AlignmentInformationType::Path);
        QVERIFY(f.target()->AllAnglesValid());
        const float azimuth = f.target()->AzimuthInDegrees();
        const float tilt = f.target()->TiltInDegrees();
        QVERIFY(tilt < 0.0f);
        f.targetObserver.calls = 0;
        f.alignerObserver.calls = 0;

        // Built for every row, but handed to the aligner only in the far-end rows.
        PathInformation bad(QStringLiteral("P2"), latitude, longitude, height);
        if (nearEnd)
            f.position.UpdateGeolocation(latitude, longitude, height);
        else
            f.aligner.SetPathInformation(&bad);

        // The expected text joins the prefix and the description with no separator.
        const QString expected = QStringLiteral("Failed to calculate target orientation due to error") + description;
        QCOMPARE(f.log.errors.size(), 1);
        QCOMPARE(f.log.errors.at(0).message, expected);
        QVERIFY(f.log.errors.at(0).sourceFile.endsWith(QStringLiteral("AlignerModel.cpp")));
        QVERIFY(f.log.errors.at(0).line > 0);
        // A failed computation keeps the previous angles, still valid, and does not notify the
        // target's observers.
        QVERIFY(f.target()->AllAnglesValid());
        QCOMPARE(f.target()->AzimuthInDegrees(), azimuth);
        QCOMPARE(f.target()->TiltInDegrees(), tilt);
        QCOMPARE(f.targetObserver.calls, 0);
        // In far-end rows, setting the path notifies the aligner's observers once; a position
        // change notifies them never.
        QCOMPARE(f.alignerObserver.calls, nearEnd ? 0 : 1);

        // Each further recalculation that fails is logged once more.
        if (nearEnd)
            f.position.UpdateGeolocation(latitude, longitude, height);
        else
            f.position.UpdateGeolocation(44.95, 10.0, 100.0);
        // In far-end rows, the bad path is still stored, so a good position move fails again and
        // adds a second, identical log entry.
        QCOMPARE(f.log.errors.size(), 2);
        QCOMPARE(f.log.errors.at(1).message, expected);
        QCOMPARE(f.target()->AzimuthInDegrees(), azimuth);
    }

    void failureWithoutALogIsSurvived()
    {
        MutableGeolocation position;
        position.UpdateGeolocation(44.9, 10.0, 100.0);
        // Without Construct there is no application to log through. The test expects the NaN path
        // to leave the target invalid and the run to continue.
        AlignerModel aligner; // never constructed: no application model to log through
        aligner.SetGeolocationSource(&position);
        // Path mode is set first, so setting the path triggers the computation.
        aligner.SetMode(AlignmentInformationType::Path);
        PathInformation bad(QStringLiteral("P2"), kNaN, 10.0, 100.0);
        aligner.SetPathInformation(&bad);
        QVERIFY(!aligner.GetTargetOrientation()->AzimuthIsValid());

        // Construct with an application that has no log manager: the site without an orientation
        // is expected to invalidate the target without a log to write to.
        FakeApplicationModel withoutLog;
        aligner.Construct(&withoutLog);
        SiteWithoutTarget broken;
        aligner.SetMode(AlignmentInformationType::Site);
        aligner.SetSiteInformation(&broken);
        QVERIFY(!aligner.GetTargetOrientation()->AzimuthIsValid());
        aligner.Shutdown();
    }

    void shutdownStopsFollowingThePosition()
    {
        FakeApplicationModel application;
        MutableGeolocation position;
        position.UpdateGeolocation(44.9, 10.0, 100.0);
        AlignerModel aligner;
        aligner.Construct(&application);
        aligner.SetGeolocationSource(&position);
        PathInformation path(QStringLiteral("P1"), 45.0, 10.0, 100.0);
        aligner.SetPathInformation(&path);
        aligner.SetMode(AlignmentInformationType::Path);
        // The near end is due south of the far end, giving azimuth 0.
        QCOMPARE(aligner.GetTargetOrientation()->AzimuthInDegrees(), 0.0f);

        aligner.Shutdown();
        // From 45.1, north of the far end, the azimuth would be 180; after Shutdown it is expected
        // to stay 0.
        position.UpdateGeolocation(45.1, 10.0, 100.0);
        QCOMPARE(aligner.GetTargetOrientation()->AzimuthInDegrees(), 0.0f);
        aligner.Shutdown(); // a second shutdown has nothing left to stop
    }

    void aNewPositionSourceReplacesTheOld()
    {
        FakeApplicationModel application;
        MutableGeolocation first, second;
        first.UpdateGeolocation(44.9, 10.0, 100.0);
        second.UpdateGeolocation(45.1, 10.0, 100.0);
        AlignerModel aligner;
        aligner.Construct(&application);
        aligner.SetGeolocationSource(&first);
        // The second source replaces the first. From 45.1 the far end lies due south, giving 180.
        aligner.SetGeolocationSource(&second);
        PathInformation path(QStringLiteral("P1"), 45.0, 10.0, 100.0);
        aligner.SetPathInformation(&path);
        aligner.SetMode(AlignmentInformationType::Path);
        QCOMPARE(aligner.GetTargetOrientation()->AzimuthInDegrees(), 180.0f);

        CountingObserver target;
        aligner.GetTargetOrientation()->SubscribeForChangeNotifications(&target);
        // Updates from the replaced source must not reach the target.
        first.UpdateGeolocation(44.8, 10.0, 100.0);
        QCOMPARE(target.calls, 0);
        // From the west (longitude 9.9) the far end lies due east, giving 90, with one
        // notification.
        second.UpdateGeolocation(45.0, 9.9, 100.0);
        QCOMPARE(target.calls, 1);
        QCOMPARE(aligner.GetTargetOrientation()->AzimuthInDegrees(), 90.0f);
        aligner.GetTargetOrientation()->UnSubscribeFromChangeNotifications(&target);
        aligner.Shutdown();
    }

    // The job-mode flag starts false, toggles both ways, and never notifies the aligner's
    // observers.
    void jobModeIsKeptQuietly()
    {
        AlignerFixture f;
        QVERIFY(!f.aligner.IsJobMode());
        f.aligner.SetJobMode(true);
        QVERIFY(f.aligner.IsJobMode());
        f.aligner.SetJobMode(false);
        QVERIFY(!f.aligner.IsJobMode());
        QCOMPARE(f.alignerObserver.calls, 0);
    }
};

TARVELL_TEST_MAIN(TestAlignerModel)
#include "tst_alignermodel.moc"

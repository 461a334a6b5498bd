/*
 * Tests the preloaded site and path targets and AlignmentCalculator's point-to-point distance with
 * Qt Test. The Target interface and its two wrappers let each distance test run once per kind:
 * AddKinds gives the test's _data slot a site row and a path row, and MakeTarget builds the
 * matching wrapper around the given position. Each wrapper owns its information object and hands
 * its address to the preloaded object, whose getters return the same pointers they were given. The
 * cases check the validity flags, that a distance is a surface distance whatever the elevations,
 * and that the last distance survives a refused call but is cleared by a failed one.
 */
#include "AlignmentCalculator.h"
#include "ExceptionCodes.h"
#include "Geolocation.h"
#include "PathInformation.h"
#include "PreloadedPath.h"
#include "PreloadedSite.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// WGS84: one degree along the equator, and the quarter meridian.
const double kEquatorDegree = 111319.49079327357;
// The surface distance from either pole to the equator along a meridian; the pole rows compare
// against it within 1e-3 m.
const double kQuarterMeridian = 10001965.7293;

// Positions default to valid with datum Preloaded; the unique_ptr keeps each object alive while
// tests hand out its raw pointer.
std::unique_ptr<Geolocation> Position(double latitude, double longitude, double elevation = 0.0, bool valid = true)
{
    return std::make_unique<Geolocation>(latitude, longitude, elevation, GpsDatum::Preloaded,
                                         QDateTime::currentDateTime(), valid);
}

SiteInformation Site()
{
    return SiteInformation(QStringLiteral("Kestrel Hill"), QStringLiteral("S2"), QStringLiteral("A1"), 120.0f, -2.0f,
                           0.0f);
}

PathInformation Path()
{
    return PathInformation(QStringLiteral("KH-to-Ridge"), 0.0, 1.0, 30.0);
}

// Both kinds of preloaded target behave alike for positions and distances.
struct Target
{
    virtual ~Target() = default;
    virtual IGeolocation* Geolcation(bool* valid) = 0;
    virtual double CalculateDistance(IGeolocation* from, bool* valid) = 0;
    virtual double LastCalculatedDistance(bool* valid) = 0;
};

// information is declared before site, and members are built in declaration order, so site
// receives the address of an already constructed object; swapping the two would pass a pointer to
// an unbuilt member.
struct SiteTarget : Target
{
    SiteTarget(IGeolocation* position) : site(&information, position) {}
    IGeolocation* Geolcation(bool* valid) override { return site.Geolcation(valid); }
    double CalculateDistance(IGeolocation* from, bool* valid) override { return site.CalculateDistance(from, valid); }
    double LastCalculatedDistance(bool* valid) override { return site.LastCalculatedDistance(valid); }
    SiteInformation information = Site();
    PreloadedSite site;
};

struct PathTarget : Target
{
    // Passes a path length threshold of 150, a value that pathLengthThreshold reports as valid.
    PathTarget(IGeolocation* position) : path(&information, position, 150.0) {}
    IGeolocation* Geolcation(bool* valid) override { return path.Geolcation(valid); }
    double CalculateDistance(IGeolocation* from, bool* valid) override { return path.CalculateDistance(from, valid); }
    double LastCalculatedDistance(bool* valid) override { return path.LastCalculatedDistance(valid); }
    PathInformation information = Path();
    PreloadedPath path;
};

// Returns the wrapper for the kind chosen by the path column.
std::unique_ptr<Target> MakeTarget(bool path, IGeolocation* position)
{
    if (path)
        return std::make_unique<PathTarget>(position);
    return std::make_unique<SiteTarget>(position);
}

// Adds the path column with one site row and one path row, so each test using it runs once per
// kind.
void AddKinds()
{
    QTest::addColumn<bool>("path");
    QTest::newRow("site") << false;
    QTest::newRow("path") << true;
}
}

class TestPreloaded : public QObject
{
    Q_OBJECT

private slots:
    void nullInformationOrPositionThrows()
    {
        SiteInformation site = Site();
        PathInformation path = Path();
        auto position = Position(1.0, 2.0);
        // True only when the call throws the ExceptionCodeBadArgument value; no throw gives false,
        // and an exception of another type escapes and fails the test.
        auto throwsBadArgument = [](auto make) {
            try {
                make();
            } catch (ExceptionCodes code) {
                return code == ExceptionCodeBadArgument;
            }
            return false;
        };
        // The temporary is built and discarded inside the lambda; only whether the constructor
        // throws matters.
        QVERIFY(throwsBadArgument([&] { PreloadedSite(nullptr, position.get()); }));
        QVERIFY(throwsBadArgument([&] { PreloadedSite(&site, nullptr); }));
        QVERIFY(throwsBadArgument([&] { PreloadedPath(nullptr, position.get(), 150.0); }));
        QVERIFY(throwsBadArgument([&] { PreloadedPath(&path, nullptr, 150.0); }));
    }

    void handsBackItsInformationAndPosition()
    {
        SiteInformation siteInformation = Site();
        PathInformation pathInformation = Path();
        auto position = Position(48.1, 11.6);
        PreloadedSite site(&siteInformation, position.get());
        PreloadedPath path(&pathInformation, position.get(), 0.0);
        // Both getters return the very pointers given to the constructors, compared after
        // conversion to the interface type.
        QCOMPARE(site.SiteInformation(), static_cast<ISiteInformation*>(&siteInformation));
        QCOMPARE(path.PathInformation(), static_cast<IPathInformation*>(&pathInformation));

        // The flag only asks for the position; it is not written.
        bool flag = false;
        QCOMPARE(site.Geolcation(&flag), static_cast<IGeolocation*>(position.get()));
        QCOMPARE(flag, false);
        flag = true;
        QCOMPARE(path.Geolcation(&flag), static_cast<IGeolocation*>(position.get()));
        QCOMPARE(flag, true);
        // Without a flag to answer through, no position is returned.
        QCOMPARE(site.Geolcation(nullptr), static_cast<IGeolocation*>(nullptr));
        QCOMPARE(path.Geolcation(nullptr), static_cast<IGeolocation*>(nullptr));

        // Nothing calculated yet.
        flag = true;
        // Before any calculation the last distance is 0 and the flag is cleared.
        QCOMPARE(site.LastCalculatedDistance(&flag), 0.0);
        QCOMPARE(flag, false);
        flag = true;
        QCOMPARE(path.LastCalculatedDistance(&flag), 0.0);
        QCOMPARE(flag, false);
    }

    void pathLengthThreshold_data()
    {
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("valid");
        // The threshold is always returned as given; only a value above zero sets the flag, so 0
        // and -20 come back with false.
        QTest::newRow("no threshold") << 0.0 << false;
        QTest::newRow("150 m") << 150.0 << true;
        QTest::newRow("negative") << -20.0 << false;
        QTest::newRow("just above zero") << 0.001 << true;
    }

    void pathLengthThreshold()
    {
        QFETCH(double, threshold);
        QFETCH(bool, valid);
        PathInformation information = Path();
        auto position = Position(1.0, 2.0);
        PreloadedPath path(&information, position.get(), threshold);
        // Preset to the opposite of the expected flag, so the comparison proves the flag was
        // written.
        bool flag = !valid;
        QCOMPARE(path.PathLengthThreshold(&flag), threshold);
        QCOMPARE(flag, valid);

        // The call with a null flag must emit this debug message; Qt Test fails the test if an
        // expected message never arrives.
        QTest::ignoreMessage(QtDebugMsg, "Null value provided to PathLengthThreshold");
        QCOMPARE(path.PathLengthThreshold(nullptr), 0.0);
    }

    void distanceIsRememberedUntilTheNextCalculation_data() { AddKinds(); }

    void distanceIsRememberedUntilTheNextCalculation()
    {
        QFETCH(bool, path);
        // The target stands on a mast 800 m up; the distance is the surface distance all the same.
        auto here = Position(0.0, 0.0, 35.0);
        auto targetPosition = Position(0.0, 1.0, 800.0);
        auto target = MakeTarget(path, targetPosition.get());

        bool valid = false;
        const double distance = target->CalculateDistance(here.get(), &valid);
        QVERIFY(valid);
        // One degree of longitude on the equator, within a micrometre, even though the two
        // elevations differ by 765 m.
        QVERIFY2(std::fabs(distance - kEquatorDegree) < 1e-6, qPrintable(QString::number(distance, 'f', 6)));
        bool lastValid = false;
        QCOMPARE(target->LastCalculatedDistance(&lastValid), distance);
        QVERIFY(lastValid);

        // No flag to answer through, or no position: nothing happens, the distance is kept.
        QCOMPARE(target->CalculateDistance(here.get(), nullptr), 0.0);
        valid = true;
        // A null position returns 0 and leaves valid at the true it was set to.
        QCOMPARE(target->CalculateDistance(nullptr, &valid), 0.0);
        QVERIFY(valid);
        // Neither refused call changed the remembered distance or its flag.
        QCOMPARE(target->LastCalculatedDistance(&lastValid), distance);
        QVERIFY(lastValid);

        QTest::ignoreMessage(QtDebugMsg, "Null value provided to LastCalculatedDistance");
        QCOMPARE(target->LastCalculatedDistance(nullptr), 0.0);

        // The instrument loses its fix: the remembered distance goes too.
        auto lost = Position(0.0, 0.5, 0.0, false);
        valid = true;
        // A position whose valid flag is false gives 0 and false, and resets the remembered
        // distance to 0 with a false flag.
        QCOMPARE(target->CalculateDistance(lost.get(), &valid), 0.0);
        QVERIFY(!valid);
        lastValid = true;
        QCOMPARE(target->LastCalculatedDistance(&lastValid), 0.0);
        QVERIFY(!lastValid);

        // A new fix near the pole.
        auto pole = Position(90.0, 0.0);
        auto onEquator = Position(0.0, 0.0);
        // A fresh target on the equator, measured from the north pole, is a quarter meridian away,
        // within a millimetre.
        auto poleTarget = MakeTarget(path, onEquator.get());
        QVERIFY(std::fabs(poleTarget->CalculateDistance(pole.get(), &valid) - kQuarterMeridian) < 1e-3);
        QVERIFY(valid);
    }

    void targetWithoutValidPositionHasNoDistance_data() { AddKinds(); }

    void targetWithoutValidPositionHasNoDistance()
    {
        QFETCH(bool, path);
        auto here = Position(10.0, 10.0);
        auto targetPosition = Position(10.0, 10.1, 0.0, false);
        auto target = MakeTarget(path, targetPosition.get());
        bool valid = true;
        // An invalid position on the target's side fails the calculation just as an invalid
        // instrument position does.
        QCOMPARE(target->CalculateDistance(here.get(), &valid), 0.0);
        QVERIFY(!valid);
    }

    void samePositionIsZeroAndValid_data() { AddKinds(); }

    void samePositionIsZeroAndValid()
    {
        QFETCH(bool, path);
        auto here = Position(-33.8688, 151.2093, 12.0);
        auto targetPosition = Position(-33.8688, 151.2093, 60.0);
        auto target = MakeTarget(path, targetPosition.get());
        bool valid = false;
        // Same latitude and longitude at different heights gives a zero distance that counts as
        // valid and is remembered as valid.
        QCOMPARE(target->CalculateDistance(here.get(), &valid), 0.0);
        QVERIFY(valid);
        bool lastValid = false;
        QCOMPARE(target->LastCalculatedDistance(&lastValid), 0.0);
        QVERIFY(lastValid);
    }

    void unusableCoordinatesFailTheCalculation_data()
    {
        QTest::addColumn<bool>("path");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Each row pairs one kind with one coordinate that is out of range or not finite; the
        // position stays flagged valid, so the failure comes from the calculation itself.
        QTest::newRow("site, latitude beyond the pole") << false << 95.0 << 10.0;
        QTest::newRow("path, longitude beyond 180") << true << 10.0 << 200.0;
        QTest::newRow("path, latitude NaN") << true << nan << 10.0;
        QTest::newRow("site, longitude infinite") << false << 10.0 << std::numeric_limits<double>::infinity();
    }

    void unusableCoordinatesFailTheCalculation()
    {
        QFETCH(bool, path);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        // A preload row with a broken coordinate still carries a valid flag.
        auto targetPosition = Position(latitude, longitude);
        auto here = Position(10.0, 10.0);
        auto target = MakeTarget(path, targetPosition.get());
        bool valid = true;
        // Path targets emit this same debug message as site targets.
        QTest::ignoreMessage(QtDebugMsg, "Failed to calculate distance to preloaded site");
        QCOMPARE(target->CalculateDistance(here.get(), &valid), 0.0);
        QVERIFY(!valid);
        bool lastValid = true;
        QCOMPARE(target->LastCalculatedDistance(&lastValid), 0.0);
        QVERIFY(!lastValid);
    }

    void pointToPointDistance_data()
    {
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("distance");

        QTest::newRow("equator, one degree") << 0.0 << 0.0 << 0.0 << 1.0 << kEquatorDegree;
        QTest::newRow("same, the other way") << 0.0 << 1.0 << 0.0 << 0.0 << kEquatorDegree;
        // 179.5 to -179.5 crosses the antimeridian: the points are one degree apart, not 359.
        QTest::newRow("across the antimeridian") << 0.0 << 179.5 << 0.0 << -179.5 << kEquatorDegree;
        // Starting from the south pole gives the same quarter meridian as from the north.
        QTest::newRow("pole to equator") << -90.0 << 0.0 << 0.0 << 0.0 << kQuarterMeridian;
        // Flinders Peak to Buninyong (Vincenty 1975).
        QTest::newRow("Flinders Peak to Buninyong")
            << -(37 + 57.0 / 60 + 3.72030 / 3600) << 144 + 25.0 / 60 + 29.52440 / 3600
            << -(37 + 39.0 / 60 + 10.15610 / 3600) << 143 + 55.0 / 60 + 35.38390 / 3600 << 54972.271;
    }

    void pointToPointDistance()
    {
        QFETCH(double, lat1);
        QFETCH(double, lon1);
        QFETCH(double, lat2);
        QFETCH(double, lon2);
        QFETCH(double, distance);
        // The elevations of 1200 m and -30 m leave the expected surface distances unchanged.
        auto a = Position(lat1, lon1, 1200.0);
        auto b = Position(lat2, lon2, -30.0);
        bool valid = false;
        const double result = AlignmentCalculator::CalculatePointToPointDistance(a.get(), b.get(), &valid);
        QVERIFY(valid);
        QVERIFY2(std::fabs(result - distance) < 1e-3, qPrintable(QString::number(result, 'f', 6)));
    }

    void pointToPointRefusals()
    {
        auto a = Position(1.0, 1.0);
        auto b = Position(1.0, 1.1);
        auto invalid = Position(1.0, 1.2, 0.0, false);

        // Null arguments: nothing written.
        bool valid = true;
        // A null position returns 0 and leaves the flag untouched, as the check two lines down
        // shows.
        QCOMPARE(AlignmentCalculator::CalculatePointToPointDistance(nullptr, b.get(), &valid), 0.0);
        QCOMPARE(AlignmentCalculator::CalculatePointToPointDistance(a.get(), nullptr, &valid), 0.0);
        QVERIFY(valid);
        // A null flag also gives 0.
        QCOMPARE(AlignmentCalculator::CalculatePointToPointDistance(a.get(), b.get(), nullptr), 0.0);

        valid = true;
        // An invalid position on either side gives 0 and writes false.
        QCOMPARE(AlignmentCalculator::CalculatePointToPointDistance(invalid.get(), b.get(), &valid), 0.0);
        QVERIFY(!valid);
        valid = true;
        QCOMPARE(AlignmentCalculator::CalculatePointToPointDistance(a.get(), invalid.get(), &valid), 0.0);
        QVERIFY(!valid);

        // Latitude -91 lies beyond the south pole, but the position is flagged valid, so the
        // calculation itself fails and logs the debug message.
        auto broken = Position(-91.0, 1.0);
        valid = true;
        QTest::ignoreMessage(QtDebugMsg, "Failed to calculate distance to preloaded site");
        QCOMPARE(AlignmentCalculator::CalculatePointToPointDistance(a.get(), broken.get(), &valid), 0.0);
        QVERIFY(!valid);
    }
};

TARVELL_TEST_MAIN(TestPreloaded)
#include "tst_preloaded.moc"

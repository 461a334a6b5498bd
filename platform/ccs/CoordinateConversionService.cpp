/*
 * Converts one position between two coordinate systems, each made of a datum and geodetic,
 * geocentric or one-parallel Lambert coordinates, using PROJ objects cached per thread. The
 * constructor checks both sides, turns each into a Side record and builds its PROJ objects at
 * once, so a bad setup throws when the service is created. convertSourceToTarget turns the source
 * into a geodetic position with ellipsoidal height on its own datum. It passes through WGS84 only
 * when the two datums differ, then writes the target's form. Heights above mean sea level use the
 * EGM96 undulation, and a request for ITALGEO is served by EGM96 with a single log line.
 */
#include "CoordinateConversionService.h"

#include "CoordinateConversionLog.h"
#include "DatumDefinition.h"
#include "ProjThreadCache.h"
#include "Wgs72Rule.h"

#include <atomic>
#include <cmath>
#include <string>

namespace MSP
{
namespace CCS
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
// Used only to show an out-of-range angle in degrees in an error message; the checks themselves
// compare radians with pi.
constexpr double kRadiansToDegrees = 57.29577951308232;
// Degrees multiplied by the usual factor may land a hair past 90 or 180; this much
// (about 6 micrometres on the ground) is accepted and clamped.
constexpr double kAngleTolerance = 1e-12;
// How closely the WGS84 height of an orthometric position must satisfy h = H + N.
constexpr double kHeightTolerance = 1e-7;
// Each pass of the orthometric height search shifts the guess by the last residual; a search still
// outside kHeightTolerance after eight passes throws.
constexpr int kHeightIterations = 8;

// Longitude and latitude are in radians, as the range checks compare them with pi and pi/2.
struct Position
{
    double longitude;
    double latitude;
    double height;
};

// Prints in the 'g' form with 12 significant digits and is used only inside error messages.
std::string Number(double value)
{
    // Locale-independent, like the rest of the instrument's numbers.
    return QByteArray::number(value, 'g', 12).toStdString();
}

// The two heights above mean sea level; ITALGEO is computed with the EGM96 grid, as
// NoteItalgeoFallback records.
bool IsGeoidHeight(HeightType::Enum heightType)
{
    return heightType == HeightType::EGM96FifteenMinBilinear || heightType == HeightType::ITALGEO;
}

void NoteItalgeoFallback(HeightType::Enum heightType)
{
    // exchange returns false only to the first caller, so the fallback line is written once per
    // process however many conversions or threads ask for ITALGEO.
    static std::atomic<bool> noted{false};
    if (heightType == HeightType::ITALGEO && !noted.exchange(true)) {
        CoordinateConversionLog::write(QStringLiteral(
            "ITALGEO geoid not available: heights above mean sea level use the EGM96 geoid instead"));
    }
}

double CheckedLatitude(const char* role, double latitude)
{
    // Must come before the range test: a NaN compares false with everything and would pass the
    // fabs check.
    if (!std::isfinite(latitude))
        throw CoordinateConversionException(std::string(role) + " latitude is not a number");
    if (std::fabs(latitude) > kPi / 2.0 + kAngleTolerance) {
        throw CoordinateConversionException(std::string(role) + " latitude "
                                            + Number(latitude * kRadiansToDegrees)
                                            + " degrees is outside -90 to 90 degrees");
    }
    // Pulls a value that lies within the tolerance back onto the pole; for example pi/2 + 5e-13
    // becomes exactly pi/2 before PROJ sees it.
    return std::fmax(-kPi / 2.0, std::fmin(kPi / 2.0, latitude));
}

double CheckedLongitude(const char* role, double longitude)
{
    if (!std::isfinite(longitude))
        throw CoordinateConversionException(std::string(role) + " longitude is not a number");
    if (std::fabs(longitude) > kPi + kAngleTolerance) {
        throw CoordinateConversionException(std::string(role) + " longitude "
                                            + Number(longitude * kRadiansToDegrees)
                                            + " degrees is outside -180 to 180 degrees");
    }
    // The same clamp at the antimeridian: -pi - 1e-13 becomes exactly -pi.
    return std::fmax(-kPi, std::fmin(kPi, longitude));
}

// Rejects only NaN and infinity; heights, X, Y, Z, easting and northing get no range limit here.
double CheckedValue(const char* role, const char* name, double value)
{
    if (!std::isfinite(value))
        throw CoordinateConversionException(std::string(role) + " " + name + " is not a number");
    return value;
}

// Reads the result through the lpz view, the view that fits geodetic results of longitude,
// latitude and height.
Position FromCoord(const PJ_COORD& coordinate)
{
    return {coordinate.lpz.lam, coordinate.lpz.phi, coordinate.lpz.z};
}

// The geodesy steps of one conversion, on the calling thread's PROJ objects.
class Steps
{
public:
    explicit Steps(ProjThreadCache& cache)
        : m_cache(cache)
    {
    }

    // Chooses the shift from the datum's definition: Identity returns the input unchanged, the
    // WGS72 rule adjusts a copy in place, and a Helmert datum falls through to its cached PROJ
    // transformation run forward.
    Position toWgs84(int datum, const Position& position)
    {
        const DatumDefinition& definition = DatumDefinition::at(datum);
        switch (definition.shift) {
        case DatumDefinition::Shift::Identity:
            return position;
        case DatumDefinition::Shift::Wgs72Rule: {
            Position result = position;
            Wgs72Rule::toWgs84(result.longitude, result.latitude, result.height);
            return result;
        }
        case DatumDefinition::Shift::Helmert:
            break;
        }
        return FromCoord(m_cache.transform(m_cache.datumToWgs84(datum), PJ_FWD, Coord(position),
                                           "the position to WGS84"));
    }

    // The reverse of toWgs84 with the same three cases; a Helmert datum runs its transformation
    // inverse (PJ_INV), from WGS84 to the datum.
    Position fromWgs84(int datum, const Position& position)
    {
        const DatumDefinition& definition = DatumDefinition::at(datum);
        switch (definition.shift) {
        case DatumDefinition::Shift::Identity:
            return position;
        case DatumDefinition::Shift::Wgs72Rule: {
            Position result = position;
            Wgs72Rule::fromWgs84(result.longitude, result.latitude, result.height);
            return result;
        }
        case DatumDefinition::Shift::Helmert:
            break;
        }
        return FromCoord(m_cache.transform(m_cache.datumToWgs84(datum), PJ_INV, Coord(position),
                                           "the position from WGS84 to the target datum"));
    }

    // EGM96 geoid undulation N at a WGS84 position.
    double undulation(const Position& wgs84)
    {
        // Passes height zero, so the returned z depends only on the longitude and latitude looked
        // up in the geoid.
        const PJ_COORD result = m_cache.transform(m_cache.egm96Geoid(), PJ_FWD,
                                                  proj_coord(wgs84.longitude, wgs84.latitude, 0.0, 0.0),
                                                  "the height with the EGM96 geoid");
        return result.lpz.z;
    }

    // A position with an orthometric height H on a datum: finds its ellipsoidal height
    // on that datum such that the same point on WGS84 has h = H + N. Returns the WGS84
    // position and sets `datumSide` to the datum's ellipsoidal form.
    Position orthometricToWgs84(int datum, double longitude, double latitude, double height,
                                Position& datumSide)
    {
        // Starts from H as the ellipsoidal guess. Example on an identity datum with H = 100 and N
        // = 40: the first pass gives residual 40 and a guess of 140, and the second gives residual
        // 0 and returns h = 140. The loop is there because a Helmert shift can move longitude and
        // latitude as the height changes, and with them N.
        double ellipsoidal = height;
        for (int i = 0; i < kHeightIterations; ++i) {
            Position wgs84 = toWgs84(datum, {longitude, latitude, ellipsoidal});
            const double wanted = height + undulation(wgs84);
            const double residual = wanted - wgs84.height;
            if (std::fabs(residual) < kHeightTolerance) {
                // Applies the last small residual to both results, so the WGS84 height is exactly
                // H + N and the datum side carries the matching ellipsoidal height.
                wgs84.height = wanted;
                datumSide = {longitude, latitude, ellipsoidal + residual};
                return wgs84;
            }
            ellipsoidal += residual;
        }
        throw CoordinateConversionException("Cannot convert the height above mean sea level: no stable solution");
    }

    // Runs the datum's geocentric transformation inverse: X, Y, Z become longitude, latitude and
    // ellipsoidal height on that datum.
    Position fromGeocentric(int datum, double x, double y, double z)
    {
        return FromCoord(m_cache.transform(m_cache.geocentric(datum), PJ_INV, proj_coord(x, y, z, 0.0),
                                           "the geocentric coordinates"));
    }

    PJ_COORD toGeocentric(int datum, const Position& position)
    {
        return m_cache.transform(m_cache.geocentric(datum), PJ_FWD, Coord(position),
                                 "the position to geocentric coordinates");
    }

    // The inverse projection gets height zero, and the caller discards the height it returns.
    Position fromLambert(const ProjThreadCache::LambertDefinition& lambert, double easting, double northing)
    {
        return FromCoord(m_cache.transform(m_cache.lambert(lambert), PJ_INV,
                                           proj_coord(easting, northing, 0.0, 0.0),
                                           "the Lambert coordinates"));
    }

    PJ_COORD toLambert(const ProjThreadCache::LambertDefinition& lambert, const Position& position)
    {
        return m_cache.transform(m_cache.lambert(lambert), PJ_FWD, Coord(position),
                                 "the position to Lambert coordinates");
    }

private:
    // The fourth value, the time, is zero in every coordinate built in this file.
    static PJ_COORD Coord(const Position& position)
    {
        return proj_coord(position.longitude, position.latitude, position.height, 0.0);
    }

    // A reference that Steps does not own; a Steps object lives only for one call of
    // convertSourceToTarget.
    ProjThreadCache& m_cache;
};
}

// Both sides are described in the initializer list before either is prepared, so a bad code or
// parameter throws before any PROJ object is built.
CoordinateConversionService::CoordinateConversionService(const char* sourceDatumCode,
                                                         const CoordinateSystemParameters* sourceParameters,
                                                         const char* targetDatumCode,
                                                         const CoordinateSystemParameters* targetParameters)
    : m_source(describe("Source", sourceDatumCode, sourceParameters)),
      m_target(describe("Target", targetDatumCode, targetParameters))
{
    prepare(m_source);
    prepare(m_target);
}

// Checks one side and copies what a conversion needs into a Side: the datum index, the coordinate
// type, the height type for a geodetic side and the five projection values for Lambert. Every
// error names the role, "Source" or "Target".
CoordinateConversionService::Side CoordinateConversionService::describe(const char* role,
                                                                         const char* datumCode,
                                                                         const CoordinateSystemParameters* parameters)
{
    Side side;
    if (datumCode == nullptr)
        throw CoordinateConversionException(std::string("No ") + role + " datum code given");
    side.datum = DatumDefinition::indexOf(datumCode);
    if (side.datum < 0)
        throw CoordinateConversionException(std::string("Unknown ") + role + " datum code \"" + datumCode + "\"");
    if (parameters == nullptr)
        throw CoordinateConversionException(std::string("No ") + role + " coordinate system given");

    side.coordinateType = parameters->coordinateType();
    // Messages are built only on failure: a service is created for every conversion.
    auto unsupported = [&](const char* expected) {
        return CoordinateConversionException(std::string("Unsupported ") + role + " coordinate type "
                                             + std::to_string(int(side.coordinateType)) + expected);
    };
    auto invalidLambert = [&](const char* why) {
        return CoordinateConversionException(std::string("Invalid ") + role + " Lambert projection: " + why);
    };
    switch (side.coordinateType) {
    case CoordinateType::geodetic: {
        // The parameter class must match the declared type; a geodetic type that comes with
        // another parameter class is rejected, never reinterpreted.
        auto geodetic = dynamic_cast<const GeodeticParameters*>(parameters);
        if (geodetic == nullptr)
            throw unsupported(": geodetic parameters expected");
        side.heightType = geodetic->heightType();
        // Only these four height types pass; any other one throws here, when the service is
        // created, not during a conversion.
        switch (side.heightType) {
        case HeightType::noHeight:
        case HeightType::ellipsoidHeight:
        case HeightType::EGM96FifteenMinBilinear:
        case HeightType::ITALGEO:
            break;
        default:
            throw CoordinateConversionException(std::string("Unsupported ") + role + " height type "
                                                + std::to_string(int(side.heightType)));
        }
        break;
    }
    case CoordinateType::geocentric:
        // Only the class is checked; nothing from the Cartesian parameters is kept in the Side.
        if (dynamic_cast<const LocalCartesianParameters*>(parameters) == nullptr)
            throw unsupported(": Cartesian parameters expected");
        break;
    case CoordinateType::lambertConformalConic1Parallel: {
        auto projection = dynamic_cast<const MapProjection5Parameters*>(parameters);
        if (projection == nullptr)
            throw unsupported(": map projection parameters expected");
        side.centralMeridian = projection->centralMeridian();
        side.originLatitude = projection->originLatitude();
        side.scaleFactor = projection->scaleFactor();
        side.falseEasting = projection->falseEasting();
        side.falseNorthing = projection->falseNorthing();
        // In radians as well: the central meridian may reach plus or minus pi, plus the tolerance.
        if (!std::isfinite(side.centralMeridian) || std::fabs(side.centralMeridian) > kPi + kAngleTolerance)
            throw invalidLambert("central meridian outside -180 to 180 degrees");
        // The origin latitude is also the standard parallel: on the equator the cone
        // becomes a cylinder, at a pole a point.
        if (!std::isfinite(side.originLatitude) || side.originLatitude == 0.0
            || std::fabs(side.originLatitude) >= kPi / 2.0)
            throw invalidLambert("origin latitude must lie strictly between the equator and a pole");
        // Zero or a negative scale factor is rejected together with NaN and infinity.
        if (!std::isfinite(side.scaleFactor) || side.scaleFactor <= 0.0)
            throw invalidLambert("scale factor must be positive");
        if (!std::isfinite(side.falseEasting) || !std::isfinite(side.falseNorthing))
            throw invalidLambert("false easting and northing must be numbers");
        break;
    }
    // Any other coordinate type throws with no expected-class suffix in its message.
    default:
        throw unsupported("");
    }
    return side;
}

void CoordinateConversionService::prepare(const Side& side)
{
    // Builds (once per thread) what the conversion will need, so that a bad setup is
    // reported when the service is created.
    ProjThreadCache& cache = ProjThreadCache::current();
    // Only a Helmert datum needs a PROJ transformation; Identity and the WGS72 rule are computed
    // without one.
    if (DatumDefinition::at(side.datum).shift == DatumDefinition::Shift::Helmert)
        cache.datumToWgs84(side.datum);
    switch (side.coordinateType) {
    case CoordinateType::geodetic:
        // A geodetic side with ellipsoidal height or no height needs no geoid grid.
        if (IsGeoidHeight(side.heightType))
            cache.egm96Geoid();
        break;
    case CoordinateType::geocentric:
        cache.geocentric(side.datum);
        break;
    case CoordinateType::lambertConformalConic1Parallel:
        // Built from the same six values that convertSourceToTarget passes later.
        cache.lambert({side.datum, side.centralMeridian, side.originLatitude, side.scaleFactor,
                       side.falseEasting, side.falseNorthing});
        break;
    }
}

// The accuracies are neither read nor written; targetAccuracy is left as the caller passed it.
void CoordinateConversionService::convertSourceToTarget(const CoordinateTuple* sourceCoordinates,
                                                        const Accuracy* /*sourceAccuracy*/,
                                                        CoordinateTuple& targetCoordinates,
                                                        Accuracy& /*targetAccuracy*/) const
{
    if (sourceCoordinates == nullptr)
        throw CoordinateConversionException("No source coordinates given");

    // Check the target's class before any work, so that a mismatch never leaves it
    // half written.
    GeodeticCoordinates* geodeticTarget = nullptr;
    CartesianCoordinates* cartesianTarget = nullptr;
    MapProjectionCoordinates* projectedTarget = nullptr;
    switch (m_target.coordinateType) {
    case CoordinateType::geodetic:
        geodeticTarget = dynamic_cast<GeodeticCoordinates*>(&targetCoordinates);
        if (geodeticTarget == nullptr)
            throw CoordinateConversionException("Target coordinates must be geodetic coordinates");
        break;
    case CoordinateType::geocentric:
        cartesianTarget = dynamic_cast<CartesianCoordinates*>(&targetCoordinates);
        if (cartesianTarget == nullptr)
            throw CoordinateConversionException("Target coordinates must be Cartesian coordinates");
        break;
    case CoordinateType::lambertConformalConic1Parallel:
        projectedTarget = dynamic_cast<MapProjectionCoordinates*>(&targetCoordinates);
        if (projectedTarget == nullptr)
            throw CoordinateConversionException("Target coordinates must be map projection coordinates");
        break;
    }

    // The steps use the cache of the thread making this call, and prepare filled it only for the
    // thread that created the service.
    Steps steps(ProjThreadCache::current());
    const int sourceDatum = m_source.datum;
    const int targetDatum = m_target.datum;

    // 1. The source as a geodetic position with ellipsoidal height on its own datum.
    Position source{0.0, 0.0, 0.0};
    // hasHeight goes false for a no-height or Lambert source, and the target's height then ends as
    // zero. haveWgs84 marks that wgs84 already holds the point, as after an orthometric source, so
    // it is not computed again.
    bool hasHeight = true;
    bool haveWgs84 = false;
    Position wgs84{0.0, 0.0, 0.0};
    switch (m_source.coordinateType) {
    case CoordinateType::geodetic: {
        auto geodetic = dynamic_cast<const GeodeticCoordinates*>(sourceCoordinates);
        if (geodetic == nullptr)
            throw CoordinateConversionException("Source coordinates must be geodetic coordinates");
        const double longitude = CheckedLongitude("Source", geodetic->longitude());
        const double latitude = CheckedLatitude("Source", geodetic->latitude());
        if (m_source.heightType == HeightType::noHeight) {
            hasHeight = false;
            source = {longitude, latitude, 0.0};
        } else if (m_source.heightType == HeightType::ellipsoidHeight) {
            source = {longitude, latitude, CheckedValue("Source", "height", geodetic->height())};
        } else {
            NoteItalgeoFallback(m_source.heightType);
            const double height = CheckedValue("Source", "height", geodetic->height());
            wgs84 = steps.orthometricToWgs84(sourceDatum, longitude, latitude, height, source);
            haveWgs84 = true;
        }
        break;
    }
    case CoordinateType::geocentric: {
        auto cartesian = dynamic_cast<const CartesianCoordinates*>(sourceCoordinates);
        if (cartesian == nullptr)
            throw CoordinateConversionException("Source coordinates must be Cartesian coordinates");
        // Each of X, Y and Z is checked for a number before the inverse geocentric transformation
        // runs.
        source = steps.fromGeocentric(sourceDatum, CheckedValue("Source", "X", cartesian->x()),
                                      CheckedValue("Source", "Y", cartesian->y()),
                                      CheckedValue("Source", "Z", cartesian->z()));
        break;
    }
    case CoordinateType::lambertConformalConic1Parallel: {
        auto projected = dynamic_cast<const MapProjectionCoordinates*>(sourceCoordinates);
        if (projected == nullptr)
            throw CoordinateConversionException("Source coordinates must be map projection coordinates");
        // A projected position carries no height.
        hasHeight = false;
        source = steps.fromLambert({sourceDatum, m_source.centralMeridian, m_source.originLatitude,
                                    m_source.scaleFactor, m_source.falseEasting, m_source.falseNorthing},
                                   CheckedValue("Source", "easting", projected->easting()),
                                   CheckedValue("Source", "northing", projected->northing()));
        // Only longitude and latitude from the inverse projection are kept.
        source.height = 0.0;
        break;
    }
    }

    // 2. The same point on the target datum; through WGS84 when the datums differ.
    Position target = source;
    // Equal datums use the position as it is, with no datum shift; for example WGS84 geodetic to
    // WGS84 Lambert needs only the projection.
    if (sourceDatum != targetDatum) {
        if (!haveWgs84) {
            wgs84 = steps.toWgs84(sourceDatum, source);
            haveWgs84 = true;
        }
        target = steps.fromWgs84(targetDatum, wgs84);
    }
    // Example: a Lambert source converted to a target with ellipsoidal height on another datum
    // gets height 0, not whatever height the datum shift produced.
    if (!hasHeight)
        target.height = 0.0;

    // 3. The target's coordinate system. Results are written only once all is done.
    switch (m_target.coordinateType) {
    case CoordinateType::geodetic: {
        double height = target.height;
        if (m_target.heightType == HeightType::noHeight) {
            height = 0.0;
        } else if (IsGeoidHeight(m_target.heightType) && hasHeight) {
            NoteItalgeoFallback(m_target.heightType);
            // Reached when the datums are equal and the source was not orthometric, so the target
            // is shifted to WGS84 here only to look up N.
            if (!haveWgs84)
                wgs84 = steps.toWgs84(targetDatum, target);
            height = wgs84.height - steps.undulation(wgs84);
        }
        geodeticTarget->set(target.longitude, target.latitude, height);
        break;
    }
    case CoordinateType::geocentric: {
        // Read through the xyz view, because the forward geocentric transformation returns X, Y
        // and Z.
        const PJ_COORD xyz = steps.toGeocentric(targetDatum, target);
        cartesianTarget->set(xyz.xyz.x, xyz.xyz.y, xyz.xyz.z);
        break;
    }
    case CoordinateType::lambertConformalConic1Parallel: {
        const PJ_COORD en = steps.toLambert({targetDatum, m_target.centralMeridian, m_target.originLatitude,
                                             m_target.scaleFactor, m_target.falseEasting, m_target.falseNorthing},
                                            target);
        // Only easting and northing are written; a projected target carries no height.
        projectedTarget->set(en.enu.e, en.enu.n);
        break;
    }
    }
}
}
}

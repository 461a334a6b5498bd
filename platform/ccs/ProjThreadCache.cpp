/*
 * Keeps one PROJ context per thread, together with the operations built in it: datum-to-WGS84
 * shifts and geocentric conversions indexed by datum, a short list of Lambert projections keyed by
 * their full definition, and the EGM96 geoid shift. Each operation is built from a PROJ string on
 * first request and reused afterwards. A log callback captures PROJ's error messages in
 * m_lastMessage, so create and transform can put the library's own reason into the exception they
 * throw. Both clear the message first, so an older message is never reported for a new failure.
 */
#include "ProjThreadCache.h"

#include "CoordinateConversionException.h"

#include <QDebug>

#include <cmath>

namespace MSP
{
namespace CCS
{
namespace
{
// Degrees per radian. PROJ's lcc string takes its angles in degrees, while the parameters are in
// radians.
constexpr double kRadiansToDegrees = 57.29577951308232;

// Seventeen significant digits let a double survive the trip through text unchanged.
QByteArray Number(double value)
{
    return QByteArray::number(value, 'g', 17);
}
}

// Exact equality of every field: a projection that differs only by rounding is a separate cache
// entry with its own operation.
bool ProjThreadCache::LambertDefinition::operator==(const LambertDefinition& other) const
{
    return datum == other.datum && centralMeridian == other.centralMeridian
           && originLatitude == other.originLatitude && scaleFactor == other.scaleFactor
           && falseEasting == other.falseEasting && falseNorthing == other.falseNorthing;
}

void ProjThreadCache::Destroy::operator()(PJ* operation) const
{
    proj_destroy(operation);
}

void ProjThreadCache::Destroy::operator()(PJ_CONTEXT* context) const
{
    proj_context_destroy(context);
}

// Each thread gets its own context and operations. The first call on a thread builds them and may
// throw; the language then leaves the variable uninitialised, so the next call on that thread
// tries again.
ProjThreadCache& ProjThreadCache::current()
{
    // Destroyed when the thread ends.
    thread_local ProjThreadCache cache;
    return cache;
}

ProjThreadCache::ProjThreadCache()
    : m_context(proj_context_create())
{
    // This exception leaves current(), so the first conversion on a thread can fail before
    // anything is converted.
    if (!m_context)
        throw CoordinateConversionException("The geodesy library could not start (PROJ context)");
    // PROJ's messages are kept for our exceptions instead of going to standard error.
    proj_log_func(m_context.get(), this, &ProjThreadCache::collectLog);
    // The instrument has no network: grids come from the system's PROJ data only.
    proj_context_set_enable_network(m_context.get(), 0);
}

// Once these resets are done, only the context still holds a PROJ object, so the order in which
// members are destroyed no longer matters.
ProjThreadCache::~ProjThreadCache()
{
    // Operations go before the context they were created in.
    m_egm96.reset();
    m_lambert.clear();
    for (Operation& operation : m_geocentric)
        operation.reset();
    for (Operation& operation : m_datumToWgs84)
        operation.reset();
}

// PROJ calls this with the cache as user data. Only messages at error level or lower are kept.
// Each kept message overwrites the one before, so the last error before a failure is the one
// reported.
void ProjThreadCache::collectLog(void* cache, int level, const char* message)
{
    if (level > PJ_LOG_ERROR || message == nullptr)
        return;
    static_cast<ProjThreadCache*>(cache)->m_lastMessage = message;
}

// The swap empties m_lastMessage, so each message is reported at most once.
std::string ProjThreadCache::takeLastMessage()
{
    std::string message;
    message.swap(m_lastMessage);
    return message;
}

// Builds one operation from a PROJ string; what names it in the exception and in the debug line.
// When PROJ logged nothing, the text of the context's error code is used instead.
ProjThreadCache::Operation ProjThreadCache::create(const QByteArray& definition, const std::string& what)
{
    m_lastMessage.clear();
    Operation operation(proj_create(m_context.get(), definition.constData()));
    if (!operation) {
        const int error = proj_context_errno(m_context.get());
        std::string detail = takeLastMessage();
        if (detail.empty())
            detail = proj_context_errno_string(m_context.get(), error);
        throw CoordinateConversionException("Cannot set up " + what + ": " + detail);
    }
    qDebug() << "Coordinate conversion prepared:" << what.c_str();
    return operation;
}

// Built on first use for each datum and kept for the thread. The datum must be a valid table
// index, since neither this method nor DatumDefinition::at checks it. If create throws, the slot
// stays empty and the next call tries again.
PJ* ProjThreadCache::datumToWgs84(int datum)
{
    Operation& slot = m_datumToWgs84[datum];
    if (!slot) {
        const DatumDefinition& definition = DatumDefinition::at(datum);
        slot = create(definition.toWgs84Definition(),
                      std::string("the shift from datum ") + definition.code + " to WGS84");
    }
    return slot.get();
}

// In the forward direction, turns geodetic radians on the datum's ellipsoid into geocentric X, Y,
// Z; the inverse goes back.
PJ* ProjThreadCache::geocentric(int datum)
{
    Operation& slot = m_geocentric[datum];
    if (!slot) {
        const DatumDefinition& definition = DatumDefinition::at(datum);
        slot = create("+proj=cart " + definition.ellipsoidDefinition(),
                      std::string("geocentric coordinates on datum ") + definition.code);
    }
    return slot.get();
}

// A linear search with exact equality, which stays short because the list is capped at
// kLambertLimit.
PJ* ProjThreadCache::lambert(const LambertDefinition& definition)
{
    for (auto& entry : m_lambert) {
        if (entry.first == definition)
            return entry.second.get();
    }
    const DatumDefinition& datum = DatumDefinition::at(definition.datum);
    // The origin latitude serves as both the standard parallel and the latitude of origin. For
    // example, 0.8 rad becomes about 45.837 degrees in both +lat_1 and +lat_0.
    const QByteArray originLatitude = Number(definition.originLatitude * kRadiansToDegrees);
    const QByteArray projection =
        "+proj=lcc +lat_1=" + originLatitude + " +lat_0=" + originLatitude
        + " +lon_0=" + Number(definition.centralMeridian * kRadiansToDegrees)
        + " +k_0=" + Number(definition.scaleFactor) + " +x_0=" + Number(definition.falseEasting)
        + " +y_0=" + Number(definition.falseNorthing) + " " + datum.ellipsoidDefinition();
    // The operation is built before any eviction, so a failing definition throws without dropping
    // a cached projection.
    Operation operation =
        create(projection, std::string("the Lambert projection on datum ") + datum.code);
    // Callers use one or two projections; a caller that keeps changing them must not
    // make the cache grow without bound.
    if (m_lambert.size() >= kLambertLimit)
        m_lambert.erase(m_lambert.begin());
    // New entries go to the back and eviction takes the front, so the oldest entry built leaves
    // first; a lookup that finds an entry does not move it.
    m_lambert.emplace_back(definition, std::move(operation));
    return m_lambert.back().second.get();
}

// One operation serves every datum, because it works on WGS84 positions. If create throws, the
// slot stays empty and the next call tries again.
PJ* ProjThreadCache::egm96Geoid()
{
    if (!m_egm96) {
        // The grid is PROJ's system data (proj-data), found through PROJ's own search
        // path. With multiplier 1 the forward step adds the undulation N: orthometric
        // height H becomes the WGS84 ellipsoidal height H + N.
        m_egm96 = create("+proj=vgridshift +grids=egm96_15.gtx +multiplier=1",
                         "the EGM96 geoid (grid egm96_15.gtx)");
    }
    return m_egm96.get();
}

// Runs one point through an operation. Any PROJ error, or a non-finite x, y or z, becomes an
// exception naming what. Only the first three components are checked. The error state is reset
// before the call and again before throwing, so a failure does not linger on the cached operation
// for the next call.
PJ_COORD ProjThreadCache::transform(PJ* operation, PJ_DIRECTION direction, PJ_COORD coordinate,
                                    const char* what)
{
    m_lastMessage.clear();
    proj_errno_reset(operation);
    const PJ_COORD result = proj_trans(operation, direction, coordinate);
    const int error = proj_errno(operation);
    // This check is separate from the error code, so a non-finite result is rejected even when
    // proj_errno reports 0.
    const bool finite = std::isfinite(result.v[0]) && std::isfinite(result.v[1]) && std::isfinite(result.v[2]);
    if (error != 0 || !finite) {
        std::string detail = takeLastMessage();
        if (detail.empty())
            detail = error != 0 ? proj_errno_string(error) : "the result is not a finite position";
        proj_errno_reset(operation);
        throw CoordinateConversionException(std::string("Cannot convert ") + what + ": " + detail);
    }
    return result;
}
}
}

#pragma once

#include "DatumDefinition.h"

#include <proj.h>

#include <QByteArray>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace MSP
{
namespace CCS
{
// The PROJ objects one thread converts with: its own PROJ context and, built on first
// use and kept until the thread ends, the datum shifts to WGS84, the geocentric and
// Lambert conversions of each datum and the EGM96 geoid. PROJ objects must not be
// shared between threads, so every thread gets its own set. Creating them (and
// opening the geoid grid) costs far more than a conversion, which is why nothing
// here is built per call.
class ProjThreadCache
{
public:
    // Lambert conformal conic with one standard parallel: angles in radians.
    struct LambertDefinition
    {
        int datum;
        double centralMeridian;
        double originLatitude;
        double scaleFactor;
        double falseEasting;
        double falseNorthing;

        bool operator==(const LambertDefinition& other) const;
    };

    static ProjThreadCache& current();

    ~ProjThreadCache();
    ProjThreadCache(const ProjThreadCache&) = delete;
    ProjThreadCache& operator=(const ProjThreadCache&) = delete;

    // Each throws CoordinateConversionException when PROJ cannot build the object.
    PJ* datumToWgs84(int datum);
    PJ* geocentric(int datum);
    PJ* lambert(const LambertDefinition& definition);
    // Adds the EGM96 undulation to a height on WGS84 going forward.
    PJ* egm96Geoid();

    // One conversion step; throws CoordinateConversionException naming `what` when
    // PROJ reports an error or gives a result that is not a finite position.
    PJ_COORD transform(PJ* operation, PJ_DIRECTION direction, PJ_COORD coordinate, const char* what);

private:
    struct Destroy
    {
        void operator()(PJ* operation) const;
        void operator()(PJ_CONTEXT* context) const;
    };
    using Operation = std::unique_ptr<PJ, Destroy>;

    ProjThreadCache();

    Operation create(const QByteArray& definition, const std::string& what);
    std::string takeLastMessage();
    static void collectLog(void* cache, int level, const char* message);

    static constexpr std::size_t kLambertLimit = 8;

    // Declared in this order so that PROJ's log (which writes m_lastMessage) has its
    // target until the context is gone, and the context outlives every operation
    // created in it.
    std::string m_lastMessage;
    std::unique_ptr<PJ_CONTEXT, Destroy> m_context;
    std::array<Operation, DatumDefinition::Count> m_datumToWgs84;
    std::array<Operation, DatumDefinition::Count> m_geocentric;
    std::vector<std::pair<LambertDefinition, Operation>> m_lambert;
    Operation m_egm96;
};
}
}

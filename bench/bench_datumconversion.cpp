// Datum conversion of one position, OSGB36 with its height above mean sea level
// (EGM96) to WGS84, as the settings code does it: a service object per conversion,
// over PROJ objects built once per thread. The baseline builds the PROJ pipeline,
// geoid grid included, for every conversion. Fails when the service is less than 20
// times faster than the baseline.

#include "CoordinateConversionService.h"

#include <proj.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

using namespace MSP::CCS;

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRequiredRatio = 20.0;

// London, OSGB36, 45 m above mean sea level.
constexpr double kLatitude = 51.5072 * kDegreesToRadians;
constexpr double kLongitude = -0.1275 * kDegreesToRadians;
constexpr double kHeight = 45.0;

// Horizontal shift with the height put aside, then the WGS84 height H + N with the
// undulation at the WGS84 position.
const char kPipeline[] =
    "+proj=pipeline +step +proj=push +v_3 "
    "+step +proj=cart +a=6377563.396 +rf=299.3249646 "
    "+step +proj=helmert +x=446 +y=-99 +z=544 +rx=-0.945 +ry=-0.261 +rz=-0.435 +s=-20.8927 "
    "+convention=coordinate_frame "
    "+step +inv +proj=cart +a=6378137 +rf=298.257223563 "
    "+step +proj=pop +v_3 "
    "+step +proj=vgridshift +grids=egm96_15.gtx +multiplier=1";

// Time budgets that keep the whole run to a few seconds, sanitizers included.
constexpr qint64 kBudgetMs = 2000;
constexpr int kMaxCached = 200000;
constexpr int kMaxBaseline = 2000;

struct Result
{
    double longitude;
    double latitude;
    double height;
};

Result ConvertWithService()
{
    GeodeticParameters sourceParameters(CoordinateType::geodetic, HeightType::EGM96FifteenMinBilinear);
    GeodeticParameters targetParameters(CoordinateType::geodetic, HeightType::ellipsoidHeight);
    CoordinateConversionService service("OGB-7", &sourceParameters, "WGE", &targetParameters);
    GeodeticCoordinates source(CoordinateType::geodetic, kLongitude, kLatitude, kHeight);
    GeodeticCoordinates target;
    Accuracy sourceAccuracy, targetAccuracy;
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
    return {target.longitude(), target.latitude(), target.height()};
}

bool ConvertWithNewPipeline(PJ_CONTEXT* context, Result& result)
{
    PJ* pipeline = proj_create(context, kPipeline);
    if (pipeline == nullptr)
        return false;
    const PJ_COORD out = proj_trans(pipeline, PJ_FWD, proj_coord(kLongitude, kLatitude, kHeight, 0.0));
    const bool ok = proj_errno(pipeline) == 0 && std::isfinite(out.lpz.z);
    proj_destroy(pipeline);
    result = {out.lpz.lam, out.lpz.phi, out.lpz.z};
    return ok;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    Result cached{};
    Result baseline{};
    PJ_CONTEXT* context = proj_context_create();
    if (context == nullptr) {
        std::printf("FAIL: no PROJ context for the baseline\n");
        return 1;
    }
    proj_context_set_enable_network(context, 0);

    try {
        // First conversions outside the timing: the service builds its PROJ objects.
        cached = ConvertWithService();
        if (!ConvertWithNewPipeline(context, baseline)) {
            std::printf("FAIL: the baseline pipeline cannot be built (is proj-data installed?)\n");
            proj_context_destroy(context);
            return 1;
        }

        // The two must compute the same conversion for the comparison to mean anything.
        const double north = (cached.latitude - baseline.latitude) * 6371000.0;
        const double east = (cached.longitude - baseline.longitude) * 6371000.0 * std::cos(kLatitude);
        if (std::hypot(north, east) > 0.01 || std::fabs(cached.height - baseline.height) > 0.01) {
            std::printf("FAIL: service and baseline disagree (%.4f m horizontally, %.4f m in height)\n",
                        std::hypot(north, east), cached.height - baseline.height);
            proj_context_destroy(context);
            return 1;
        }

        QElapsedTimer timer;
        int cachedCount = 0;
        timer.start();
        while (cachedCount < kMaxCached && (cachedCount % 1000 != 0 || timer.elapsed() < kBudgetMs)) {
            cached = ConvertWithService();
            ++cachedCount;
        }
        const double cachedMicroseconds = timer.nsecsElapsed() / 1000.0 / cachedCount;

        int baselineCount = 0;
        timer.restart();
        while (baselineCount < kMaxBaseline && (baselineCount % 10 != 0 || timer.elapsed() < kBudgetMs)) {
            if (!ConvertWithNewPipeline(context, baseline)) {
                std::printf("FAIL: the baseline conversion failed\n");
                proj_context_destroy(context);
                return 1;
            }
            ++baselineCount;
        }
        const double baselineMicroseconds = timer.nsecsElapsed() / 1000.0 / baselineCount;
        proj_context_destroy(context);

        const double ratio = baselineMicroseconds / cachedMicroseconds;
        std::printf("OGB-7 (EGM96 height) to WGE, one position\n");
        std::printf("service, PROJ objects cached:   %10.2f us per conversion (%d conversions)\n",
                    cachedMicroseconds, cachedCount);
        std::printf("PROJ pipeline built per call:   %10.2f us per conversion (%d conversions)\n",
                    baselineMicroseconds, baselineCount);
        std::printf("ratio: %.1f (at least %.0f required)\n", ratio, kRequiredRatio);
        if (ratio < kRequiredRatio) {
            std::printf("FAIL: the cached conversion is less than %.0f times faster\n", kRequiredRatio);
            return 1;
        }
        return 0;
    } catch (const CoordinateConversionException& e) {
        std::printf("FAIL: %s\n", e.getMessage());
        proj_context_destroy(context);
        return 1;
    }
}

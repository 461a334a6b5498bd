// Showing one GNSS fix as the technician sees it: a WGS84 position with its ellipsoidal
// height converted to OSGB36 with the height above mean sea level (EGM96), then its
// latitude, longitude and height formatted in degrees, minutes and seconds. The fast
// path is the settings code itself (the datum value's conversion, a conversion service
// per call over PROJ objects built once per thread, and the coordinate format's
// printing). The baseline does the same conversion with a PROJ pipeline, geoid grid
// included, built for every position, and the same printing. The target: the settings
// path at least 20 times faster than the baseline. Fails when the two disagree.

#include "BenchmarkRun.h"
#include "CoordinateFormatSetting.h"
#include "DatumFormatSetting.h"
#include "GeoidFormatSetting.h"

#include <proj.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kRequiredRatio = 20.0;

// A fix in London: WGS84, 100 m above the ellipsoid.
constexpr double kLatitude = 51.5072;
constexpr double kLongitude = -0.1275;
constexpr float kHeight = 100.0f;

// WGS84 ellipsoidal height to height above the EGM96 geoid at the WGS84 position,
// then the horizontal shift from WGS84 to OSGB36 with the height put aside.
const char kPipeline[] =
    "+proj=pipeline "
    "+step +inv +proj=vgridshift +grids=egm96_15.gtx +multiplier=1 "
    "+step +proj=push +v_3 "
    "+step +proj=cart +a=6378137 +rf=298.257223563 "
    "+step +inv +proj=helmert +x=446 +y=-99 +z=544 +rx=-0.945 +ry=-0.261 +rz=-0.435 +s=-20.8927 "
    "+convention=coordinate_frame "
    "+step +inv +proj=cart +a=6377563.396 +rf=299.3249646 "
    "+step +proj=pop +v_3";

// Time budgets that keep the whole run to a few seconds, sanitizers included.
qint64 budgetMs = 2000;
constexpr int kMaxCached = 200000;
constexpr int kMaxBaseline = 2000;

struct Shown
{
    KLT_CoordinateSystem_t position;
    QString latitude;
    QString longitude;
    QString height;
};

KLT_CoordinateSystem_t Fix()
{
    KLT_CoordinateSystem_t fix;
    std::memset(&fix, 0, sizeof fix);
    fix.geodetic.latitude = kLatitude;
    fix.geodetic.longitude = kLongitude;
    fix.geodetic.height = kHeight;
    return fix;
}

void Format(const CoordinateFormatSetting* format, Shown& shown)
{
    shown.latitude = format->FormatLatitude(shown.position.geodetic.latitude);
    shown.longitude = format->FormatLongitude(shown.position.geodetic.longitude);
    shown.height = QString::number(shown.position.geodetic.height, 'f', 1);
}

bool ShowWithSettings(const DatumFormatSetting* datum, MSP::CCS::HeightType::Enum geoid,
                      const CoordinateFormatSetting* format, Shown& shown)
{
    KLT_CoordinateSystem_t fix = Fix();
    bool valid = false;
    shown.position = datum->ConvertToCurrentDatum(&fix, HeightSource::Gps, geoid, &valid);
    if (!valid)
        return false;
    Format(format, shown);
    return true;
}

bool ShowWithNewPipeline(PJ_CONTEXT* context, const CoordinateFormatSetting* format, Shown& shown)
{
    PJ* pipeline = proj_create(context, kPipeline);
    if (pipeline == nullptr)
        return false;
    const PJ_COORD out = proj_trans(pipeline, PJ_FWD,
                                    proj_coord(kLongitude * kDegreesToRadians,
                                               kLatitude * kDegreesToRadians, kHeight, 0.0));
    const bool ok = proj_errno(pipeline) == 0 && std::isfinite(out.lpz.z);
    proj_destroy(pipeline);
    if (!ok)
        return false;
    std::memset(&shown.position, 0, sizeof shown.position);
    shown.position.geodetic.latitude = out.lpz.phi * kRadiansToDegrees;
    shown.position.geodetic.longitude = out.lpz.lam * kRadiansToDegrees;
    shown.position.geodetic.height = static_cast<float>(out.lpz.z);
    Format(format, shown);
    return true;
}

int Fail(PJ_CONTEXT* context, const char* message)
{
    std::printf("FAIL: %s\n", message);
    proj_context_destroy(context);
    return 1;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchmarkRun run(QStringLiteral("A GNSS fix converted to OSGB36 and shown in DMS."));
    budgetMs = run.Count<qint64>(2000, 50);

    const DatumFormatSetting* osgb36 = nullptr;
    for (const DatumFormatSetting* datum : DatumFormatSetting::AllValues()) {
        if (datum->LibraryCode() == QLatin1String("OGB-7"))
            osgb36 = datum;
    }
    const MSP::CCS::HeightType::Enum egm96 = GeoidFormatSetting::DefaultValue()->SelectedGeoid();
    const CoordinateFormatSetting* dms =
        CoordinateFormatSetting::AllValues().at(KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS);

    PJ_CONTEXT* context = proj_context_create();
    if (context == nullptr) {
        std::printf("FAIL: no PROJ context for the baseline\n");
        return 1;
    }
    proj_context_set_enable_network(context, 0);
    if (osgb36 == nullptr)
        return Fail(context, "no OSGB36 datum among the datum values");

    // First positions outside the timing: the settings path builds its PROJ objects.
    Shown cached;
    Shown baseline;
    if (!ShowWithSettings(osgb36, egm96, dms, cached))
        return Fail(context, "the settings cannot convert the fix");
    if (!ShowWithNewPipeline(context, dms, baseline))
        return Fail(context, "the baseline pipeline cannot be built (is proj-data installed?)");

    // The two must show the same position for the comparison to mean anything.
    const double north =
        (cached.position.geodetic.latitude - baseline.position.geodetic.latitude) * kDegreesToRadians
        * 6371000.0;
    const double east =
        (cached.position.geodetic.longitude - baseline.position.geodetic.longitude)
        * kDegreesToRadians * 6371000.0 * std::cos(kLatitude * kDegreesToRadians);
    const double heightGap = cached.position.geodetic.height - baseline.position.geodetic.height;
    if (std::hypot(north, east) > 0.01 || std::fabs(heightGap) > 0.01
        || cached.latitude != baseline.latitude || cached.longitude != baseline.longitude
        || cached.height != baseline.height || cached.latitude.isEmpty()) {
        std::printf("settings: %s %s %s m\nbaseline: %s %s %s m\n", qPrintable(cached.latitude),
                    qPrintable(cached.longitude), qPrintable(cached.height),
                    qPrintable(baseline.latitude), qPrintable(baseline.longitude),
                    qPrintable(baseline.height));
        std::printf("FAIL: settings and baseline disagree (%.4f m horizontally, %.4f m in height)\n",
                    std::hypot(north, east), heightGap);
        proj_context_destroy(context);
        return 1;
    }

    QElapsedTimer timer;
    int cachedCount = 0;
    timer.start();
    while (cachedCount < kMaxCached && (cachedCount % 1000 != 0 || timer.elapsed() < budgetMs)) {
        if (!ShowWithSettings(osgb36, egm96, dms, cached))
            return Fail(context, "the settings conversion failed");
        ++cachedCount;
    }
    const double cachedMicroseconds = timer.nsecsElapsed() / 1000.0 / cachedCount;

    int baselineCount = 0;
    timer.restart();
    while (baselineCount < kMaxBaseline && (baselineCount % 10 != 0 || timer.elapsed() < budgetMs)) {
        if (!ShowWithNewPipeline(context, dms, baseline))
            return Fail(context, "the baseline conversion failed");
        ++baselineCount;
    }
    const double baselineMicroseconds = timer.nsecsElapsed() / 1000.0 / baselineCount;
    proj_context_destroy(context);

    const double ratio = baselineMicroseconds / cachedMicroseconds;
    std::printf("WGS84 fix shown on OSGB36 (EGM96 height) in DMS: %s %s %s m\n",
                qPrintable(cached.latitude), qPrintable(cached.longitude), qPrintable(cached.height));
    std::printf("settings, PROJ objects cached:  %10.2f us per position (%d positions)\n",
                cachedMicroseconds, cachedCount);
    std::printf("PROJ pipeline built per call:   %10.2f us per position (%d positions)\n",
                baselineMicroseconds, baselineCount);
    std::printf("ratio: %.1f\n", ratio);
    BenchmarkRun::Target(QStringLiteral("cached conversion at least %1 times faster than a pipeline per call")
                             .arg(kRequiredRatio),
                         QStringLiteral("ratio %1").arg(ratio, 0, 'f', 1), ratio >= kRequiredRatio);
    return 0;
}

/*
 * Moves a geodetic position between WGS72 and WGS84 by adding, or going back subtracting, a shift
 * in latitude, longitude and height that depends only on the latitude. Each direction computes the
 * shift at the latitude it is handed, applies it, then wraps the longitude into [-π, π] and clamps
 * the latitude to the poles.
 */
#include "Wgs72Rule.h"

#include <cmath>

namespace MSP
{
namespace CCS
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kArcSecond = kPi / 648000.0; // one arc-second in radians
constexpr double kWgs72A = 6378135.0;
constexpr double kWgs72F = 1.0 / 298.26;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;
constexpr double kDeltaA = kWgs84A - kWgs72A;
constexpr double kDeltaF = kWgs84F - kWgs72F;

// Only one turn is added or removed: the input is an in-range longitude plus a shift of under an
// arc-second, so π + 0.554″ becomes -π + 0.554″.
double WrapLongitude(double longitude)
{
    if (longitude > kPi)
        return longitude - 2.0 * kPi;
    if (longitude < -kPi)
        return longitude + 2.0 * kPi;
    return longitude;
}

// A shift near a pole could carry the latitude past ±π/2.
double ClampLatitude(double latitude)
{
    return std::fmax(-kPi / 2.0, std::fmin(kPi / 2.0, latitude));
}
}

void Wgs72Rule::shiftAt(double latitude, double& dLongitude, double& dLatitude, double& dHeight)
{
    const double sinLat = std::sin(latitude);
    const double sin1 = std::sin(kArcSecond);
    // In arc-seconds; dividing by sin(1″) turns a radian quantity into seconds. At the equator cos
    // = 1 and sin(0) = 0, so this is 4.5 / (6378135 · 4.848e-6) ≈ 0.1455″.
    const double dLatitudeSeconds = (4.5 * std::cos(latitude)) / (kWgs72A * sin1)
                                    + (kDeltaF * std::sin(2.0 * latitude)) / sin1;
    dLatitude = dLatitudeSeconds * kArcSecond;
    dLongitude = 0.554 * kArcSecond;
    // At the equator sinLat = 0, so the height shift is -2 + 1.4 = -0.6 m.
    dHeight = 4.5 * sinLat + kWgs72A * kDeltaF * sinLat * sinLat - kDeltaA + 1.4;
}

void Wgs72Rule::toWgs84(double& longitude, double& latitude, double& height)
{
    double dLongitude, dLatitude, dHeight;
    shiftAt(latitude, dLongitude, dLatitude, dHeight);
    longitude = WrapLongitude(longitude + dLongitude);
    latitude = ClampLatitude(latitude + dLatitude);
    height += dHeight;
}

void Wgs72Rule::fromWgs84(double& longitude, double& latitude, double& height)
{
    double dLongitude, dLatitude, dHeight;
    shiftAt(latitude, dLongitude, dLatitude, dHeight);
    longitude = WrapLongitude(longitude - dLongitude);
    latitude = ClampLatitude(latitude - dLatitude);
    height -= dHeight;
}
}
}

#pragma once

namespace MSP
{
namespace CCS
{
// The published rule that moves a WGS72 geodetic position to WGS84 (and back with
// the terms negated): a shift of latitude, longitude and height, no Helmert step.
// Angles in radians, heights in metres.
class Wgs72Rule
{
public:
    static void toWgs84(double& longitude, double& latitude, double& height);
    static void fromWgs84(double& longitude, double& latitude, double& height);

private:
    // The shift at a latitude, to be added going to WGS84.
    static void shiftAt(double latitude, double& dLongitude, double& dLatitude, double& dHeight);
};
}
}

#pragma once

#include <QByteArray>

namespace MSP
{
namespace CCS
{
// One datum the instrument offers: its code, its ellipsoid and how a position on it
// moves to WGS84.
class DatumDefinition
{
public:
    enum class Shift
    {
        Identity,  // WGS84 itself
        Wgs72Rule, // the published WGS72 to WGS84 rule in geodetic form
        Helmert,   // geocentric shift: translation, optionally rotation and scale
    };

    static constexpr int Count = 7;
    static constexpr int Wgs84Index = 0;

    // The datum's index in the table, or -1 for an unknown or null code.
    static int indexOf(const char* code);
    static const DatumDefinition& at(int index);

    const char* code;
    double semiMajorAxis;     // metres
    double inverseFlattening; // 1/f
    Shift shift;
    double dx, dy, dz;        // metres
    double rx, ry, rz;        // arc-seconds, coordinate-frame rotation convention
    double scalePpm;          // parts per million
    bool rotatesAndScales;

    // "+a=... +rf=..." for PROJ definitions on this datum's ellipsoid.
    QByteArray ellipsoidDefinition() const;
    // PROJ pipeline from geodetic radians on this datum to geodetic radians on WGS84
    // (Helmert datums only).
    QByteArray toWgs84Definition() const;
};
}
}

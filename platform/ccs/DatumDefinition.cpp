#include "DatumDefinition.h"

#include <cstring>

namespace MSP
{
namespace CCS
{
namespace
{
using Shift = DatumDefinition::Shift;

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84Rf = 298.257223563;

// The datums of the datum setting, each with its shift to WGS84.
const DatumDefinition kDatums[DatumDefinition::Count] = {
    // code     a             1/f             shift             dx    dy    dz    rx      ry      rz      scale     7-par
    {"WGE", kWgs84A, kWgs84Rf, Shift::Identity, 0, 0, 0, 0, 0, 0, 0, false},
    {"WGC", 6378135.0, 298.26, Shift::Wgs72Rule, 0, 0, 0, 0, 0, 0, 0, false},
    {"OGB-7", 6377563.396, 299.3249646, Shift::Helmert, 446, -99, 544, -0.945, -0.261, -0.435, -20.8927, true},
    {"EUR-7", 6378388.0, 297.0, Shift::Helmert, -102, -102, -129, 0.413, -0.184, 0.385, 2.4664, true},
    {"EUS", 6378388.0, 297.0, Shift::Helmert, -86, -98, -119, 0, 0, 0, 0, false},
    {"SAN-M", 6378160.0, 298.25, Shift::Helmert, -57, 1, -41, 0, 0, 0, 0, false},
    // NAD83 sits on GRS80 with no shift: only the ellipsoid changes.
    {"NAR-C", 6378137.0, 298.257222101, Shift::Helmert, 0, 0, 0, 0, 0, 0, 0, false},
};

QByteArray Number(double value)
{
    // QByteArray::number ignores the C locale, which the application may have set to
    // one with a decimal comma.
    return QByteArray::number(value, 'g', 17);
}
}

int DatumDefinition::indexOf(const char* code)
{
    if (code == nullptr)
        return -1;
    for (int i = 0; i < Count; ++i) {
        if (std::strcmp(kDatums[i].code, code) == 0)
            return i;
    }
    return -1;
}

const DatumDefinition& DatumDefinition::at(int index)
{
    return kDatums[index];
}

QByteArray DatumDefinition::ellipsoidDefinition() const
{
    return "+a=" + Number(semiMajorAxis) + " +rf=" + Number(inverseFlattening);
}

QByteArray DatumDefinition::toWgs84Definition() const
{
    QByteArray definition = "+proj=pipeline +step +proj=cart " + ellipsoidDefinition();
    if (dx != 0.0 || dy != 0.0 || dz != 0.0 || rotatesAndScales) {
        definition += " +step +proj=helmert +x=" + Number(dx) + " +y=" + Number(dy) + " +z=" + Number(dz);
        if (rotatesAndScales) {
            definition += " +rx=" + Number(rx) + " +ry=" + Number(ry) + " +rz=" + Number(rz)
                          + " +s=" + Number(scalePpm) + " +convention=coordinate_frame";
        }
    }
    definition += " +step +inv +proj=cart +a=" + Number(kWgs84A) + " +rf=" + Number(kWgs84Rf);
    return definition;
}
}
}

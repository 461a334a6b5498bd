#pragma once

class IGeolocation;

// Geometry between two positions, computed by the platform coordinate library on WGS84.
class AlignmentCalculator
{
public:
    // Surface distance in metres between two positions (their elevations play no part).
    // A null argument gives 0.0 and writes nothing; an invalid position or a failed
    // calculation gives 0.0 with *valid false.
    static double CalculatePointToPointDistance(IGeolocation* a, IGeolocation* b, bool* valid);
};

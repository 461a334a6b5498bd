#pragma once

#include <QString>

// Selects one of the three angles of an orientation.
enum class OrientationComponent : int
{
    Azimuth = 0,
    Tilt = 1,
    Roll = 2
};

// An antenna orientation: azimuth (degrees clockwise from north), tilt and roll, each in
// degrees. The static helpers fold, compare, format and range-check angles the same way
// wherever the instrument shows or stores them.
class IOrientation
{
public:
    virtual float AzimuthInDegrees() const = 0;
    virtual float TiltInDegrees() const = 0;
    virtual float RollInDegrees() const = 0;
    virtual ~IOrientation() = default;

    // One fold into [-180, 180]: adds or subtracts 360 once.
    static float RangeLimit180(float angle);
    static float RangeLimitTilt(float angle);
    static float RangeLimitRoll(float angle);
    // One fold into [0, 360): adds or subtracts 360 once.
    static float RangeLimitAzimuth(float angle);
    // a - b folded once each way into [-180, 180).
    static float AngleDifference(float a, float b);

    // The folded azimuth with up to six significant digits (45, 359.5).
    static QString FormatAzimuthString(float angle);
    // One fixed decimal; a negative zero is shown as "0.0".
    static QString FormatTiltString(float angle);
    static QString FormatDefaultOrientationString(float angle);
    // The given number of fixed decimals; "-0" and "-0.0" are shown without the sign.
    static QString FormatRollString(float angle, int decimals);

    // The range of an already folded angle: azimuth [0, 360), tilt and roll [-180, 180).
    static bool IsAngleWithinRange(float angle, OrientationComponent component);
    // The range a technician may type in for a target: azimuth [0, 360), tilt [-45, 45],
    // roll [-90, 90].
    static bool IsAngleWithinUserEntryRange(float angle, OrientationComponent component);
};

#include "IOrientation.h"

// Every comparison below is false for NaN, so a NaN passes through the folds unchanged
// and lies in no range.

float IOrientation::RangeLimit180(float angle)
{
    if (angle < -180.0f)
        return angle + 360.0f;
    if (angle > 180.0f)
        return angle - 360.0f;
    return angle;
}

float IOrientation::RangeLimitTilt(float angle)
{
    return RangeLimit180(angle);
}

float IOrientation::RangeLimitRoll(float angle)
{
    return RangeLimit180(angle);
}

float IOrientation::RangeLimitAzimuth(float angle)
{
    if (angle < 0.0f)
        return angle + 360.0f;
    if (angle >= 360.0f)
        return angle - 360.0f;
    return angle;
}

float IOrientation::AngleDifference(float a, float b)
{
    float difference = a - b;
    if (difference < -180.0f)
        difference += 360.0f;
    if (difference >= 180.0f)
        difference -= 360.0f;
    return difference;
}

QString IOrientation::FormatAzimuthString(float angle)
{
    return QString::number(static_cast<double>(RangeLimitAzimuth(angle)), 'g', 6);
}

QString IOrientation::FormatTiltString(float angle)
{
    const QString text = QString::number(static_cast<double>(angle), 'f', 1);
    if (text == QLatin1String("-0.0"))
        return QStringLiteral("0.0");
    return text;
}

QString IOrientation::FormatDefaultOrientationString(float angle)
{
    return FormatTiltString(angle);
}

// The roll precision comes from a stored setting; a count of decimals beyond what a float
// can carry only makes the text longer (and one near INT_MAX aborts the number formatter),
// so the count is held to 0..20.
static const int kMaxRollDecimals = 20;

QString IOrientation::FormatRollString(float angle, int decimals)
{
    const QString text = QString::number(static_cast<double>(angle), 'f', qBound(0, decimals, kMaxRollDecimals));
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    if (text == QLatin1String("-0.0"))
        return QStringLiteral("0.0");
    return text;
}

bool IOrientation::IsAngleWithinRange(float angle, OrientationComponent component)
{
    switch (component) {
    case OrientationComponent::Azimuth:
        return angle >= 0.0f && angle < 360.0f;
    case OrientationComponent::Tilt:
    case OrientationComponent::Roll:
        return angle >= -180.0f && angle < 180.0f;
    }
    return false;
}

bool IOrientation::IsAngleWithinUserEntryRange(float angle, OrientationComponent component)
{
    switch (component) {
    case OrientationComponent::Azimuth:
        return angle >= 0.0f && angle < 360.0f;
    case OrientationComponent::Tilt:
        return angle >= -45.0f && angle <= 45.0f;
    case OrientationComponent::Roll:
        return angle >= -90.0f && angle <= 90.0f;
    }
    return false;
}

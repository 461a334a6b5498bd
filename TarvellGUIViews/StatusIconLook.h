#pragma once

#include <QColor>

// The darker end of the status icons' vertical gradients: the colour's hue, three
// quarters of its saturation and two thirds of its value, opaque.
inline QColor SecondaryColour(const QColor& colour)
{
    return QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation() * 3 / 4, colour.value() * 2 / 3, 255);
}

// The same hue and saturation at value / divisor, opaque.
inline QColor DarkenedColour(const QColor& colour, int divisor)
{
    return QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation(), colour.value() / divisor, 255);
}

#pragma once

#include <QString>

// A unit system for heights, short distances and path lengths. Distances are kept in
// metres everywhere else and converted here for display and entry.
class IDistanceUnitsSetting
{
public:
    virtual const QString& DisplayName() const = 0;
    // The distance in the small unit with one decimal and the unit ("12.3 m").
    virtual QString GetFormattedDistance(double meters) const = 0;
    virtual double ConvertToUnitSystem(double meters) const = 0;
    virtual double ConvertToMeters(double value) const = 0;
    // A path length, switching to kilometres or miles for long paths ("10.0 Km").
    virtual QString GetFormattedPathDistance(double meters) const = 0;
    virtual double ConvertToLargeUnitSystem(double meters) const = 0;
    virtual double ConvertLargeToMeters(double value) const = 0;
};

#pragma once

#include <QString>

// The position texts shown beside the live alignment, in the technician's coordinate
// format, datum, geoid, height source, units, date format and time zone. "---" stands
// for a value that is not available.
class IInformationFormatterModel
{
public:
    virtual QString CurrentPositionXText() = 0;
    virtual QString CurrentPositionYText() = 0;
    virtual QString CurrentPositionZText() = 0;
    // The far end of the microwave path.
    virtual QString TargetPositionXText() = 0;
    virtual QString TargetPositionYText() = 0;
    virtual QString TargetPositionZText() = 0;
    // The names of the three coordinates in the chosen format.
    virtual QString XLabel() = 0;
    virtual QString YLabel() = 0;
    virtual QString ZLabel() = 0;
    // The date and time of the fix in the chosen time zone.
    virtual QString DateText() = 0;
    virtual QString TimeText() = 0;
    // From the instrument to the far end of the path; the distance in metres is also
    // written through distance when one was computed (a null pointer is allowed).
    // A single blank when no path target is being aligned.
    virtual QString DistanceToTargetText(double* distance) = 0;

    virtual ~IInformationFormatterModel() = default;
};

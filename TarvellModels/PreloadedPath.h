#pragma once

#include "IPreloadedPath.h"
#include "PreloadedDistance.h"

// A preloaded microwave path. The information and the position belong to whoever created
// the path (the path preloader) and outlive it; the path never deletes them.
class PreloadedPath final : public IPreloadedPath
{
public:
    // A null information or position throws ExceptionCodeBadArgument. The threshold is
    // in metres, as read from the preload row.
    PreloadedPath(IPathInformation* pathInformation, IGeolocation* geolocation, double pathLengthThreshold);

    IPathInformation* PathInformation() override;
    IGeolocation* Geolcation(bool* valid) override;
    double CalculateDistance(IGeolocation* from, bool* valid) override;
    double LastCalculatedDistance(bool* valid) override;
    double PathLengthThreshold(bool* valid) override;

private:
    IPathInformation* m_pathInformation;
    PreloadedDistance m_distance;
    double m_pathLengthThreshold;
};

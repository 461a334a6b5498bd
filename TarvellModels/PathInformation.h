#pragma once

#include "Geolocation.h"
#include "IPathInformation.h"

#include <memory>

// A microwave path target. Its far end is a valid position of datum 0 stamped with the
// time the target was made; the target height is the far end's elevation.
class PathInformation : public IPathInformation
{
public:
    PathInformation(const QString& pathIdentifier, double targetLatitude, double targetLongitude,
                    double targetHeight);
    // A copy of another target through its getters, the far end's date and validity
    // included; one without a far end copies as an invalid one at 0, 0, 0.
    explicit PathInformation(const IPathInformation& source);

    const QString& SiteOrPathName() const override;
    const QString& PathIdentifier() const override;
    IGeolocation* TargetLocation() const override;

private:
    QString m_pathIdentifier;
    std::unique_ptr<Geolocation> m_targetLocation;
};

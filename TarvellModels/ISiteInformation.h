#pragma once

#include "IAlignmentInformation.h"
#include "IOrientation.h"

// An antenna alignment target: site, sector and antenna position, with the target
// azimuth, tilt and roll of that antenna.
class ISiteInformation : public IAlignmentInformation
{
public:
    AlignmentInformationType AlignmentInfoType() const override { return AlignmentInformationType::Site; }
    QString AlignmentInfoName() const override { return QStringLiteral("Site Information"); }

    virtual const QString& SiteIdentifier() const = 0;
    virtual const QString& SectorIdentifier() const = 0;
    virtual const QString& AntennaPosition() const = 0;
    // Owned by the site information.
    virtual IOrientation* TargetOrientation() const = 0;
};

#pragma once

#include "ISiteInformation.h"
#include "Orientation.h"

#include <memory>

// An antenna target as typed in, read from the database, a work order or a preload file.
// The target angles are kept as given, without folding.
class SiteInformation : public ISiteInformation
{
public:
    SiteInformation(const QString& siteIdentifier, const QString& sectorIdentifier, const QString& antennaPosition,
                    float targetAzimuth, float targetTilt, float targetRoll);
    // A copy of another target through its getters; one without angles copies as 0, 0, 0.
    explicit SiteInformation(const ISiteInformation& source);

    const QString& SiteOrPathName() const override;
    const QString& SiteIdentifier() const override;
    const QString& SectorIdentifier() const override;
    const QString& AntennaPosition() const override;
    IOrientation* TargetOrientation() const override;

private:
    QString m_siteIdentifier;
    QString m_sectorIdentifier;
    QString m_antennaPosition;
    std::unique_ptr<Orientation> m_targetOrientation;
};

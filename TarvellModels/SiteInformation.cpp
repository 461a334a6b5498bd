#include "SiteInformation.h"

SiteInformation::SiteInformation(const QString& siteIdentifier, const QString& sectorIdentifier,
                                 const QString& antennaPosition, float targetAzimuth, float targetTilt,
                                 float targetRoll)
    : m_siteIdentifier(siteIdentifier)
    , m_sectorIdentifier(sectorIdentifier)
    , m_antennaPosition(antennaPosition)
    , m_targetOrientation(std::make_unique<Orientation>(targetAzimuth, targetTilt, targetRoll))
{
}

const QString& SiteInformation::SiteOrPathName() const
{
    return SiteIdentifier();
}

const QString& SiteInformation::SiteIdentifier() const
{
    return m_siteIdentifier;
}

const QString& SiteInformation::SectorIdentifier() const
{
    return m_sectorIdentifier;
}

const QString& SiteInformation::AntennaPosition() const
{
    return m_antennaPosition;
}

IOrientation* SiteInformation::TargetOrientation() const
{
    return m_targetOrientation.get();
}

/*
 * Stores an antenna target's three identifiers and an Orientation the object owns.
 * TargetOrientation is therefore never null for a SiteInformation, even one copied from a source
 * that has no angles.
 */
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

// The source's TargetOrientation is asked twice: once to test it, once to build the Orientation
// from that interface pointer. A null source orientation falls back to azimuth, tilt and roll all
// zero.
SiteInformation::SiteInformation(const ISiteInformation& source)
    : m_siteIdentifier(source.SiteIdentifier())
    , m_sectorIdentifier(source.SectorIdentifier())
    , m_antennaPosition(source.AntennaPosition())
    , m_targetOrientation(source.TargetOrientation() ? std::make_unique<Orientation>(source.TargetOrientation())
                                                     : std::make_unique<Orientation>(0.0f, 0.0f, 0.0f))
{
}

// The shared alignment name of a site target is its site identifier, returned by reference to the
// stored member.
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

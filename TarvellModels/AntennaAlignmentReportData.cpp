/*
 * Builds the site-kind antenna report record. The base class takes the measurement parts, and this
 * class keeps the site information pointer and the report key. The constructor derives the
 * screenshot file name from the key and the site's name.
 */
#include "AntennaAlignmentReportData.h"

#include "ExceptionCodes.h"

AntennaAlignmentReportData::AntennaAlignmentReportData(unsigned key, ISiteInformation* siteInformation,
                                                       const IGeolocation* geolocation,
                                                       const IOrientation* measuredOrientation,
                                                       const IHeight* height, const QDateTime& time,
                                                       const IMeasurementOptions* options)
    : IAntennaAlignmentReportData(geolocation, measuredOrientation, height, time, options)
    , m_siteInformation(siteInformation)
    , m_key(key)
{
    // Checked before the call below, which reads the site's name through this pointer.
    if (!siteInformation)
        throw ExceptionCodeBadArgument;
    DetermineScreenShotFilename(key, siteInformation->SiteOrPathName(), QStringLiteral("-A-Report"));
}

AlignmentInformationType AntennaAlignmentReportData::ReportDataType() const
{
    return AlignmentInformationType::Site;
}

ISiteInformation* AntennaAlignmentReportData::SiteInformation() const
{
    return m_siteInformation;
}

unsigned AntennaAlignmentReportData::AntennaReportKey() const
{
    return m_key;
}

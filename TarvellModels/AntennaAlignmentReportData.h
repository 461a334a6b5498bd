#pragma once

#include "IAntennaAlignmentReportData.h"

// A stored antenna measurement. The site information is referenced, not copied: whoever
// made it keeps it alive at least as long as this record and deletes it afterwards.
class AntennaAlignmentReportData : public IAntennaAlignmentReportData
{
public:
    // A null pointer throws ExceptionCodeBadArgument; nothing is kept in that case.
    AntennaAlignmentReportData(unsigned key, ISiteInformation* siteInformation, const IGeolocation* geolocation,
                               const IOrientation* measuredOrientation, const IHeight* height,
                               const QDateTime& time, const IMeasurementOptions* options);

    AlignmentInformationType ReportDataType() const override;
    ISiteInformation* SiteInformation() const override;
    unsigned AntennaReportKey() const override;

private:
    ISiteInformation* m_siteInformation;
    unsigned m_key;
};

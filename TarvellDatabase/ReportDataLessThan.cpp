#include "ReportDataLessThan.h"

#include "IAntennaAlignmentReportData.h"

bool ReportDataLessThan(const IAntennaAlignmentReportData* a, const IAntennaAlignmentReportData* b)
{
    const QString sectorA = a->SiteInformation()->SectorIdentifier().toLower();
    const QString sectorB = b->SiteInformation()->SectorIdentifier().toLower();
    if (sectorA < sectorB)
        return true;
    if (sectorA != sectorB)
        return false;
    const QString antennaA = a->SiteInformation()->AntennaPosition().toLower();
    const QString antennaB = b->SiteInformation()->AntennaPosition().toLower();
    if (antennaA < antennaB)
        return true;
    if (antennaA != antennaB)
        return false;
    return a->AntennaReportKey() < b->AntennaReportKey();
}

/*
 * Builds keys of lowered sector, lowered antenna position and stored key from report records, and
 * orders them field by field; ReportDataLessThan builds both keys afresh on each comparison.
 */
#include "ReportDataLessThan.h"

#include "IAntennaAlignmentReportData.h"

ReportDataSortKey::ReportDataSortKey(const IAntennaAlignmentReportData* record)
    : ReportDataSortKey(record->SiteInformation()->SectorIdentifier(), record->SiteInformation()->AntennaPosition(),
                        record->AntennaReportKey())
{
}

// Lowering once here makes the comparisons case-blind: "Sector A" and "sector a" compare equal.
ReportDataSortKey::ReportDataSortKey(const QString& sector, const QString& antennaPosition, unsigned key)
    : sector(sector.toLower())
    , antennaPosition(antennaPosition.toLower())
    , key(key)
{
}

bool operator<(const ReportDataSortKey& a, const ReportDataSortKey& b)
{
    if (a.sector != b.sector)
        return a.sector < b.sector;
    if (a.antennaPosition != b.antennaPosition)
        return a.antennaPosition < b.antennaPosition;
    // With equal sector and position, the stored key alone decides.
    return a.key < b.key;
}

bool ReportDataLessThan(const IAntennaAlignmentReportData* a, const IAntennaAlignmentReportData* b)
{
    return ReportDataSortKey(a) < ReportDataSortKey(b);
}

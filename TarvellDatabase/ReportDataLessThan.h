#pragma once

#include <QString>

class IAntennaAlignmentReportData;

// The order of antenna measurements in a site report: by sector, then by antenna position,
// both without regard to case; measurements of the same sector and antenna position in
// the order they were stored (by key), so that a report and a deletion by position
// always count the same way.
bool ReportDataLessThan(const IAntennaAlignmentReportData* a, const IAntennaAlignmentReportData* b);

// What that order compares, made once for a measurement when many are sorted: each
// comparison of the records themselves lowers both texts again.
struct ReportDataSortKey
{
    // From a record, or from the stored sector, antenna position and key.
    explicit ReportDataSortKey(const IAntennaAlignmentReportData* record);
    ReportDataSortKey(const QString& sector, const QString& antennaPosition, unsigned key);

    QString sector;
    QString antennaPosition;
    unsigned key = 0;
};

bool operator<(const ReportDataSortKey& a, const ReportDataSortKey& b);

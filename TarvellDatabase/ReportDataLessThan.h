#pragma once

class IAntennaAlignmentReportData;

// The order of antenna measurements in a site report: by sector, then by antenna position,
// both without regard to case; measurements of the same sector and antenna position in
// the order they were stored (by key), so that a report and a deletion by position
// always count the same way.
bool ReportDataLessThan(const IAntennaAlignmentReportData* a, const IAntennaAlignmentReportData* b);

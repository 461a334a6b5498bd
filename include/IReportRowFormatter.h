#pragma once

#include "PathReportRow.h"
#include "SiteReportRow.h"

class IAntennaAlignmentReportData;
class IPathAlignmentReportData;

// The one source of the texts of report table cells.
class IReportRowFormatter
{
public:
    // The cells of one stored antenna measurement in the technician's current units,
    // datum, coordinate format and time zone; a null measurement throws
    // ExceptionCodeBadArgument.
    virtual SiteReportRow FormatSiteRow(IAntennaAlignmentReportData* measurement) = 0;
    // The same for one stored microwave path measurement.
    virtual PathReportRow FormatPathRow(IPathAlignmentReportData* measurement) = 0;
    virtual ~IReportRowFormatter() = default;
};

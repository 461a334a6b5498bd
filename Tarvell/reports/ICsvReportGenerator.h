#pragma once

#include <QDir>
#include <QString>

class AntennaAlignmentPdfReportData;
class PathAlignmentPdfReportData;

// Writes the comma-separated report of a site or a path into its report folder, with the
// file's metadata side file. The work-order identifier is the caller's: when it is empty
// and a stored work order names the report's site or path, it becomes that work order's
// identifier.
class ICsvReportGenerator
{
public:
    virtual ~ICsvReportGenerator() = default;
    // True once the whole report has replaced the previous one; on false the previous
    // report and its side file are as they were.
    virtual bool WriteSiteCsv(AntennaAlignmentPdfReportData* reportData, const QDir& folder,
                              QString& workOrderId) = 0;
    virtual bool WritePathCsv(PathAlignmentPdfReportData* reportData, const QDir& folder,
                              QString& workOrderId) = 0;
};

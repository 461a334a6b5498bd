#pragma once

#include <QDir>
#include <QString>

class AntennaAlignmentPdfReportData;
class PathAlignmentPdfReportData;

// Writes the encrypted PDF report of a site or a path, the report the customer receives,
// into its report folder, with the file's metadata side file. The work-order identifier
// is the caller's: when no stored work order carries it but one names the report's site
// or path, it becomes that work order's identifier.
class IPdfReportGenerator
{
public:
    // True once the whole report, its checksum trailer and its metadata are written; on
    // false the previous report and its side file are as they were.
    virtual bool GenerateSiteReport(AntennaAlignmentPdfReportData* data, const QDir& folder,
                                    QString& workOrderId) = 0;
    virtual bool GeneratePathReport(PathAlignmentPdfReportData* data, const QDir& folder,
                                    QString& workOrderId) = 0;
};

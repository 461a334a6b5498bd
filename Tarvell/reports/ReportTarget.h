#pragma once

#include "PathInformation.h"
#include "SaveJournal.h"
#include "SiteInformation.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QVector>

#include <memory>

class AntennaAlignmentPdfReportData;
class CdmReportGenerator;
class CsvReportGenerator;
class IAlignmentDatabase;
class IAlignmentInformation;
class IAlignmentReportData;
class IPathManager;
class PathAlignmentPdfReportData;
class PdfReportGenerator;

// The site or path that a save, a measurement deletion or a journal entry is about, with
// its report as the database holds it now. What tells a site's reports from a path's (how
// the report is read, which generator call writes or removes each file, which result file
// belongs to the antenna) stands here once, so that finishing a deletion and finishing a
// journal entry are one routine each for sites and paths alike.
//
// For a site the entry's sector and antenna name the antenna whose result file is meant.
class ReportTarget
{
public:
    // Reads the report of the entry's site or path; an unreadable one is not Readable().
    ReportTarget(const SaveJournal::Entry& entry, IAlignmentDatabase* database);
    ~ReportTarget();
    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    IAlignmentInformation* Information();
    // The report folder, made when asked to and missing.
    QDir Folder(IPathManager* paths, bool create);
    // Whether the database could read the report.
    bool Readable() const;
    // The stored measurements of the site or path, in the report's order; none when the
    // report could not be read.
    QVector<IAlignmentReportData*> Measurements() const;
    // The measurement of the antenna (or the path) taken at that time, in whole seconds;
    // null when none is stored.
    IAlignmentReportData* MeasurementAt(const QDateTime& time) const;
    // Whether a stored measurement has that screenshot: one measurement by its key.
    bool HoldsScreenshot(const QString& name) const;

    // The file names of the report: "S1-A-Report.pdf", and of the antenna's (or path's)
    // result file for the work order given (or none).
    QString PdfName() const;
    QString CsvName() const;
    QString CdmFileName(CdmReportGenerator& cdm, const QString& workOrderId);

    // The generators' writes for this site or path; each true when the file and its side
    // file are written. The work-order identifier is each one's own copy.
    bool WritePdf(PdfReportGenerator& pdf, const QDir& folder, QString workOrderId);
    bool WriteCsv(CsvReportGenerator& csv, const QDir& folder, QString workOrderId);
    bool WriteCdm(CdmReportGenerator& cdm, IAlignmentReportData* measurement, const QDir& folder,
                  const QString& workOrderId);
    // The antenna's (or path's) result file after its measurement taken at that time went
    // from the database: written again from the newest one left, or removed.
    bool ReplaceCdm(CdmReportGenerator& cdm, const QDateTime& deletedTime, const QDir& folder);
    // Only the work orders' result files that hold the antenna's (or path's) measurement
    // taken at that time go; true when none is left.
    bool RemoveWorkOrderCdms(CdmReportGenerator& cdm, const QDateTime& deletedTime, const QDir& folder);
    // The last measurement went: the reports, the site or path in the database and the
    // report folder go too.
    void RemoveEverything(PdfReportGenerator& pdf, CsvReportGenerator& csv, CdmReportGenerator& cdm,
                          IPathManager* paths, const QDir& folder);

private:
    AlignmentInformationType m_mode;
    QString m_identifier;
    SiteInformation m_site;
    PathInformation m_path;
    IAlignmentDatabase* m_database;
    std::unique_ptr<AntennaAlignmentPdfReportData> m_siteReport;
    std::unique_ptr<PathAlignmentPdfReportData> m_pathReport;
};

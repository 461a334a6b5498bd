/*
 * Reads the site's or the path's report from the database once, when the target is built, and then
 * every method branches on the entry's mode to pick the matching generator or database call. The
 * site or path information built here, named by the entry with zero values for everything else, is
 * what the generators and the path manager receive. Measurements, MeasurementAt and ReplaceCdm
 * read the measurement list only after Readable() says the report and its list are there.
 */
#include "ReportTarget.h"

#include "CdmReportGenerator.h"
#include "CsvReportGenerator.h"
#include "PdfReportGenerator.h"

#include "AntennaAlignmentPdfReportData.h"
#include "IAlignmentDatabase.h"
#include "IAntennaAlignmentReportData.h"
#include "IPathAlignmentReportData.h"
#include "IPathManager.h"
#include "PathAlignmentPdfReportData.h"

#include <algorithm>

namespace
{
const QString PdfSuffix = QStringLiteral(".pdf");
const QString CsvSuffix = QStringLiteral(".csv");

// Times match by whole seconds, so a time that carries milliseconds matches one kept in seconds:
// 1700000000700 ms and 1700000000000 ms both give 1700000000.
bool SameSecond(const QDateTime& a, const QDateTime& b)
{
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}
}

// Only the report of the entry's mode is read, and the other pointer stays null. With no database,
// neither is read, so Readable() is false.
ReportTarget::ReportTarget(const SaveJournal::Entry& entry, IAlignmentDatabase* database)
    : m_mode(entry.mode)
    , m_identifier(entry.identifier)
    , m_site(entry.identifier, entry.sector, entry.antenna, 0.0f, 0.0f, 0.0f)
    , m_path(entry.identifier, 0.0, 0.0, 0.0)
    , m_database(database)
{
    if (!m_database)
        return;
    QString name = m_identifier;
    // reset takes the pointer the database returns; a null result leaves the target unreadable.
    if (m_mode == AlignmentInformationType::Path)
        m_pathReport.reset(m_database->GetPathAlignmentReportDataForSite(name));
    else
        m_siteReport.reset(m_database->GetAlignmentReportDataForSite(name));
}

ReportTarget::~ReportTarget() = default;

// Points into this object, so the pointer is good only while the target lives.
IAlignmentInformation* ReportTarget::Information()
{
    if (m_mode == AlignmentInformationType::Path)
        return &m_path;
    return &m_site;
}

QDir ReportTarget::Folder(IPathManager* paths, bool create)
{
    return paths->GetReportDirectory(Information(), create);
}

// Both the report and its measurement list must be present; the methods that walk the list rely on
// this.
bool ReportTarget::Readable() const
{
    if (m_mode == AlignmentInformationType::Path)
        return m_pathReport && m_pathReport->PathData();
    return m_siteReport && m_siteReport->AlignmentData();
}

// Null entries in the stored list are skipped, so callers can dereference every pointer returned.
QVector<IAlignmentReportData*> ReportTarget::Measurements() const
{
    QVector<IAlignmentReportData*> measurements;
    if (!Readable())
        return measurements;
    if (m_mode == AlignmentInformationType::Path) {
        for (IPathAlignmentReportData* measurement : *m_pathReport->PathData())
            if (measurement)
                measurements.append(measurement);
    } else {
        for (IAntennaAlignmentReportData* measurement : *m_siteReport->AlignmentData())
            if (measurement)
                measurements.append(measurement);
    }
    return measurements;
}

IAlignmentReportData* ReportTarget::MeasurementAt(const QDateTime& time) const
{
    if (!Readable())
        return nullptr;
    // A path's list is searched by time alone, and the first measurement in that second wins.
    if (m_mode == AlignmentInformationType::Path) {
        for (IPathAlignmentReportData* measurement : *m_pathReport->PathData())
            if (measurement && SameSecond(measurement->Time(), time))
                return measurement;
        return nullptr;
    }
    // A site's list is also filtered to this target's sector and antenna. A measurement without
    // site information never matches.
    for (IAntennaAlignmentReportData* measurement : *m_siteReport->AlignmentData()) {
        ISiteInformation* antenna = measurement ? measurement->SiteInformation() : nullptr;
        if (antenna && antenna->SectorIdentifier() == m_site.SectorIdentifier() &&
            antenna->AntennaPosition() == m_site.AntennaPosition() && SameSecond(measurement->Time(), time))
            return measurement;
    }
    return nullptr;
}

// Matches the exact file name against each measurement; an unreadable report has no measurements,
// so the answer is false.
bool ReportTarget::HoldsScreenshot(const QString& name) const
{
    const QVector<IAlignmentReportData*> measurements = Measurements();
    return std::any_of(measurements.cbegin(), measurements.cend(), [&name](IAlignmentReportData* measurement) {
        return measurement->ScreenShotFilename() == name;
    });
}

// A path "P7" gives "P7-M-Report.pdf"; a site gives the "-A-Report" form.
QString ReportTarget::PdfName() const
{
    return m_identifier + (m_mode == AlignmentInformationType::Path ? QStringLiteral("-M-Report")
                                                                     : QStringLiteral("-A-Report")) + PdfSuffix;
}

QString ReportTarget::CsvName() const
{
    return m_identifier + (m_mode == AlignmentInformationType::Path ? QStringLiteral("-M-Report")
                                                                     : QStringLiteral("-A-Report")) + CsvSuffix;
}

QString ReportTarget::CdmFileName(CdmReportGenerator& cdm, const QString& workOrderId)
{
    if (m_mode == AlignmentInformationType::Path)
        return cdm.PathCdmFileName(workOrderId, &m_path);
    return cdm.SiteCdmFileName(workOrderId, &m_site);
}

bool ReportTarget::WritePdf(PdfReportGenerator& pdf, const QDir& folder, QString workOrderId)
{
    if (m_mode == AlignmentInformationType::Path)
        return pdf.GeneratePathReport(m_pathReport.get(), folder, workOrderId);
    return pdf.GenerateSiteReport(m_siteReport.get(), folder, workOrderId);
}

bool ReportTarget::WriteCsv(CsvReportGenerator& csv, const QDir& folder, QString workOrderId)
{
    if (m_mode == AlignmentInformationType::Path)
        return csv.WritePathCsv(m_pathReport.get(), folder, workOrderId);
    return csv.WriteSiteCsv(m_siteReport.get(), folder, workOrderId);
}

// The measurement is cast to the mode's type, so one of the other kind reaches the generator as
// null.
bool ReportTarget::WriteCdm(CdmReportGenerator& cdm, IAlignmentReportData* measurement, const QDir& folder,
                            const QString& workOrderId)
{
    if (m_mode == AlignmentInformationType::Path)
        return cdm.WritePathCdm(dynamic_cast<IPathAlignmentReportData*>(measurement), folder, workOrderId);
    return cdm.WriteSiteCdm(dynamic_cast<IAntennaAlignmentReportData*>(measurement), folder, workOrderId);
}

// The generator needs the measurements that are left, so without a readable list it is not called
// and the result is false.
bool ReportTarget::ReplaceCdm(CdmReportGenerator& cdm, const QDateTime& deletedTime, const QDir& folder)
{
    if (!Readable())
        return false;
    if (m_mode == AlignmentInformationType::Path)
        return cdm.ReplacePathMeasurementCdm(&m_path, deletedTime, *m_pathReport->PathData(), folder);
    return cdm.ReplaceSiteMeasurementCdm(&m_site, deletedTime, *m_siteReport->AlignmentData(), folder);
}

// Needs only the site or path information, not the report, so it works even when the report could
// not be read.
bool ReportTarget::RemoveWorkOrderCdms(CdmReportGenerator& cdm, const QDateTime& deletedTime, const QDir& folder)
{
    if (m_mode == AlignmentInformationType::Path)
        return cdm.RemovePathWorkOrderCdms(&m_path, deletedTime, folder);
    return cdm.RemoveSiteWorkOrderCdms(&m_site, deletedTime, folder);
}

// Files go first while the report is still in hand, then the database rows, then the folder.
void ReportTarget::RemoveEverything(PdfReportGenerator& pdf, CsvReportGenerator& csv, CdmReportGenerator& cdm,
                                    IPathManager* paths, const QDir& folder)
{
    QString name = m_identifier;
    IPdfReportData* report = nullptr;
    if (m_mode == AlignmentInformationType::Path) {
        report = m_pathReport.get();
        pdf.DeletePathPdfReport(m_pathReport.get(), folder);
    } else {
        report = m_siteReport.get();
        pdf.DeleteSitePdfReport(m_siteReport.get(), folder);
    }
    csv.DeleteCsvReport(report, folder);
    cdm.RemoveCdmFiles(report, folder);
    if (m_mode == AlignmentInformationType::Path) {
        m_database->DeleteReportsByPath(name);
    } else {
        QString allSectors;
        m_database->DeleteReportsBySiteAndSector(name, allSectors);
    }
    // The folder is found through the report, so it stays when no report was read.
    if (report)
        paths->RemoveReportDirectory(report);
}

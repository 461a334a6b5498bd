/*
 * Writes antenna (site) and path alignment measurements as CSV reports: a fixed header line, then
 * one line per measurement taken from the application's row formatter. WriteSiteCsv and
 * WritePathCsv build the whole text in memory inside a ScreenshotFiles scope. WriteReport then
 * writes it through an AtomicFile, commits it, fills in an empty work order id from a matching
 * job, and writes a metadata side file. DeleteCsvReport removes a report under the same file name
 * the writers use.
 */
#include "CsvReportGenerator.h"

#include "AntennaAlignmentPdfReportData.h"
#include "AtomicFile.h"
#include "IApplicationModel.h"
#include "IJobParserModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "IReportRowFormatter.h"
#include "MetadataOptions.h"
#include "PartitionFiles.h"
#include "PathAlignmentPdfReportData.h"
#include "ReportFileCommit.h"
#include "ScreenshotFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace
{
// Source name passed with the errors this generator logs.
constexpr char kLogSource[] = "csvreportgenerator";
const QString kSuffix = QStringLiteral(".csv");
// Passed twice to MetadataOptions in WriteReport.
const QString kUnknown = QStringLiteral("UNKOWN");

// The order must match the fields array in AppendSiteLine: 21 columns, ending with Notes.
const char* const kSiteHeader[] = {
    "Sector", "Antenna", "Target Azimuth", "Target Tilt (**=Inverted)", "Target Roll",
    "Measured Azimuth (*=Offset)", "Measured Tilt (**=Inverted)", "Measured Roll", "Height", "Height Type",
    "Latitude", "Longitude", "Azimuth Threshold", "Tilt Threshold", "Roll Threshold", "Date", "Time",
    "Image Name", "Serial No", "GNSS FW", "Notes"};

// The order must match the fields array in AppendPathLine: 22 columns, ending with Notes.
const char* const kPathHeader[] = {
    "Path ID", "Target Latitude", "Target Longitude", "Target Height", "Target Azimuth",
    "Target Tilt (**=Inverted)", "Measured Azimuth (*=Offset)", "Measured Tilt (**=Inverted)", "Height",
    "Height Type", "Latitude", "Longitude", "Path Length", "Azimuth Threshold", "Tilt Threshold",
    "Path Length Threshold", "Date", "Time", "Image Name", "Serial No", "GNSS FW", "Notes"};

// Appends one field and what follows it: the separator, or the end of the line.
void WriteCsvRow(QString& line, const QString& field, bool last)
{
    line += field;
    // Lines end in CRLF, so the fields a, b and c give a,b,c followed by CRLF.
    line += last ? QStringLiteral("\r\n") : QStringLiteral(",");
}

// Count is taken from the array, so adding a column name needs no change to this function.
template <size_t Count>
QString Header(const char* const (&names)[Count])
{
    QString line;
    for (size_t i = 0; i < Count; ++i)
        WriteCsvRow(line, QString::fromLatin1(names[i]), i + 1 == Count);
    return line;
}

// Appends one whole line to lines, which already holds the header and the earlier rows.
template <size_t Count>
void AppendLine(QString& lines, const QString (&fields)[Count])
{
    for (size_t i = 0; i < Count; ++i)
        WriteCsvRow(lines, fields[i], i + 1 == Count);
}

// The thresholds stand before the date in the file, unlike in the row; the warnings are
// not written.
void AppendSiteLine(QString& lines, const SiteReportRow& row, const QString& note)
{
    const QString fields[] = {row.Sector(), row.Antenna(), row.TargetAzimuth(), row.TargetTilt(),
                              row.TargetRoll(), row.MeasuredAzimuth(), row.MeasuredTilt(), row.MeasuredRoll(),
                              row.Height(), row.HeightType(), row.Latitude(), row.Longitude(),
                              row.AzimuthThreshold(), row.TiltThreshold(), row.RollThreshold(), row.Date(),
                              row.Time(), row.ImageName(), row.SerialNo(), row.GNSSFW(), note};
    AppendLine(lines, fields);
}

void AppendPathLine(QString& lines, const PathReportRow& row, const QString& note)
{
    const QString fields[] = {row.PathId(), row.TargetLatitude(), row.TargetLongitude(), row.TargetHeight(),
                              row.TargetAzimuth(), row.TargetTilt(), row.MeasuredAzimuth(), row.MeasuredTilt(),
                              row.MeasuredHeight(), row.HeightType(), row.MeasuredLatitude(),
                              row.MeasuredLongitude(), row.PathLength(), row.AzimuthThreshold(),
                              row.TiltThreshold(), row.PathLengthThreshold(), row.Date(), row.Time(),
                              row.ImageName(), row.SerialNo(), row.GNSSFW(), note};
    AppendLine(lines, fields);
}
}

// Stores the model only. The methods below check it for null before each use.
void CsvReportGenerator::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void CsvReportGenerator::Shutdown()
{
}

QString CsvReportGenerator::BuildSiteCsvHeader()
{
    return Header(kSiteHeader);
}

QString CsvReportGenerator::BuildPathCsvHeader()
{
    return Header(kPathHeader);
}

// Appends to lines rather than replacing them. It stops at the first null measurement and returns
// false, with the rows before it already appended.
bool CsvReportGenerator::BuildSiteCsvRows(AntennaAlignmentPdfReportData* reportData, QString& lines)
{
    if (!reportData)
        return false;
    const QVector<IAntennaAlignmentReportData*>* measurements = reportData->AlignmentData();
    // In this function only a missing measurement list is logged; the other failures return false
    // without logging.
    if (!measurements) {
        ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
        if (log)
            log->LogError(QStringLiteral("Null data passed to site report csv generator"), kLogSource, __LINE__);
        return false;
    }
    IReportRowFormatter* formatter = m_applicationModel ? m_applicationModel->GetReportRowFormatter() : nullptr;
    if (!formatter)
        return false;
    for (IAntennaAlignmentReportData* measurement : *measurements) {
        if (!measurement)
            return false;
        AppendSiteLine(lines, formatter->FormatSiteRow(measurement), measurement->Note());
    }
    return true;
}

bool CsvReportGenerator::BuildPathCsvRows(PathAlignmentPdfReportData* reportData, QString& lines)
{
    if (!reportData)
        return false;
    const QVector<IPathAlignmentReportData*>* measurements = reportData->PathData();
    if (!measurements)
        return false;
    IReportRowFormatter* formatter = m_applicationModel ? m_applicationModel->GetReportRowFormatter() : nullptr;
    if (!formatter)
        return false;
    for (IPathAlignmentReportData* measurement : *measurements) {
        if (!measurement)
            return false;
        AppendPathLine(lines, formatter->FormatPathRow(measurement), measurement->Note());
    }
    return true;
}

bool CsvReportGenerator::WriteSiteCsv(AntennaAlignmentPdfReportData* reportData, const QDir& folder,
                                      QString& workOrderId)
{
    if (!reportData)
        return false;
    // The header is written first and the rows are appended to the same text, so nothing reaches
    // disk if any row fails.
    QString text = BuildSiteCsvHeader();
    // Each row names its screenshot when the file is there: the report folder is listed
    // once for all the rows, not looked at row by row.
    ScreenshotFiles::Scope screenshots;
    if (!BuildSiteCsvRows(reportData, text))
        return false;
    // The file is named from the report with the .csv suffix inside folder. WriteReport may fill
    // in workOrderId for the caller.
    return WriteReport(folder.filePath(reportData->FileName(kSuffix)), text, reportData->Name(),
                       AlignmentInformationType::Site, workOrderId);
}

bool CsvReportGenerator::WritePathCsv(PathAlignmentPdfReportData* reportData, const QDir& folder,
                                      QString& workOrderId)
{
    if (!reportData)
        return false;
    QString text = BuildPathCsvHeader();
    // Each row names its screenshot when the file is there: the report folder is listed
    // once for all the rows, not looked at row by row.
    ScreenshotFiles::Scope screenshots;
    if (!BuildPathCsvRows(reportData, text))
        return false;
    return WriteReport(folder.filePath(reportData->FileName(kSuffix)), text, reportData->Name(),
                       AlignmentInformationType::Path, workOrderId);
}

// Writes the text as UTF-8 to a temporary file and commits it. Only after that does it resolve the
// work order and write the side file. workOrderId is both input and output: when it is empty, it
// is filled from the job that matches name and type, if there is one.
bool CsvReportGenerator::WriteReport(const QString& path, const QString& text, const QString& name,
                                     AlignmentInformationType type, QString& workOrderId)
{
    AtomicFile target(path, PartitionFiles::Root(m_applicationModel ? m_applicationModel->GetPathManager() : nullptr));
    IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr;
    if (!ReportFileCommit::FillTemporary(target, text.toUtf8()) ||
        !ReportFileCommit::Commit(target, metadata, ReportFileCommit::Kind::Csv))
        return false;

    // A report made outside a job still belongs to the work order that asks for this site
    // or path, so that the office files it there.
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    // When no job matches, workOrderId stays empty and the side file is written with the empty id.
    if (workOrderId.isEmpty() && jobs) {
        bool found = false;
        const QJsonObject job = jobs->GetJobCdmForSiteOrPath(name, type, &found);
        if (found)
            workOrderId = job.value(QStringLiteral("workflow")).toObject().value(QStringLiteral("workOrderId")).toString();
    }

    // A report without its side file reaches the office without its work order: the write
    // fails, and the save that asked for it keeps its journal entry until both are there.
    MetadataOptions options(path, workOrderId, kUnknown, kUnknown, nullptr);
    return ReportFileCommit::WriteSideFile(metadata, &options, ReportFileCommit::Kind::Csv);
}

// Removes the file under the same name that WriteSiteCsv or WritePathCsv produce, and returns the
// result of RemoveFileIfPresent.
bool CsvReportGenerator::DeleteCsvReport(IPdfReportData* reportData, const QDir& folder)
{
    if (!reportData)
        return false;
    return RemoveFileIfPresent(folder.filePath(reportData->FileName(kSuffix)));
}

// Resolves the path against the partition root from the path manager, or a null manager when there
// is no model, which is the same root that WriteReport uses.
bool CsvReportGenerator::RemoveFileIfPresent(const QString& path) const
{
    return PartitionFiles::Clear(PartitionFiles::Root(m_applicationModel ? m_applicationModel->GetPathManager()
                                                                         : nullptr),
                                 path);
}

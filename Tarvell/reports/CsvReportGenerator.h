#pragma once

#include "IApplicationSubModel.h"
#include "ICsvReportGenerator.h"

#include "AlignmentInformationType.h"

#include <QString>

class IPdfReportData;

// The CSV reports that the office loads into its spreadsheets and systems: a header line
// and one line per stored measurement, in UTF-8 without byte-order mark, fields joined by
// "," and every line ended by CR LF. The cells are the report row formatter's, so the
// file shows what the PDF and the report screens show, plus the measurement's note.
// Nothing is quoted: no field can hold a comma (notes refuse them, identifiers follow
// the entry rules), and the office's importers expect the bare fields.
//
// Every write rebuilds the whole file from the stored measurements and replaces the
// previous file in one step: a failure before that step leaves the previous report and
// its metadata as they were. The old side file goes just before the step and the new one
// is written after it (ReportFileCommit).
class CsvReportGenerator final : public ICsvReportGenerator, public IApplicationSubModel
{
public:
    CsvReportGenerator() = default;
    CsvReportGenerator(const CsvReportGenerator&) = delete;
    CsvReportGenerator& operator=(const CsvReportGenerator&) = delete;

    bool WriteSiteCsv(AntennaAlignmentPdfReportData* reportData, const QDir& folder, QString& workOrderId) override;
    bool WritePathCsv(PathAlignmentPdfReportData* reportData, const QDir& folder, QString& workOrderId) override;

    // Removes the report's CSV file from the folder; true when it is gone afterwards. Its
    // metadata side file and sync marker stay.
    bool DeleteCsvReport(IPdfReportData* reportData, const QDir& folder);

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    static QString BuildSiteCsvHeader();
    static QString BuildPathCsvHeader();
    // Appends one line per measurement to `lines`; false when the report has no
    // measurement list or the list holds a missing measurement.
    bool BuildSiteCsvRows(AntennaAlignmentPdfReportData* reportData, QString& lines);
    bool BuildPathCsvRows(PathAlignmentPdfReportData* reportData, QString& lines);

private:
    // Replaces the file with the text, then finds the work order when the caller has none
    // and writes the file's metadata.
    bool WriteReport(const QString& path, const QString& text, const QString& name, AlignmentInformationType type,
                     QString& workOrderId);
    // Removes the entry inside a report folder of the data partition; true when none stands
    // there afterwards: a folder a USB host made there is cleared out of the way
    // (PartitionFiles::Clear).
    bool RemoveFileIfPresent(const QString& path) const;

    IApplicationModel* m_applicationModel = nullptr;
};

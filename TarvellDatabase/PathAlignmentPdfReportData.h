#pragma once

#include "IPathAlignmentReportData.h"
#include "IPdfReportData.h"

#include <QVector>

// The stored measurements of one path, in the order they were stored. The holder owns
// the vector, every record in it and each record's path information and target
// orientation.
class PathAlignmentPdfReportData : public IPdfReportData
{
public:
    PathAlignmentPdfReportData(QString name, QString& fileName, QVector<IPathAlignmentReportData*>* data);
    ~PathAlignmentPdfReportData() override;
    PathAlignmentPdfReportData(const PathAlignmentPdfReportData&) = delete;
    PathAlignmentPdfReportData& operator=(const PathAlignmentPdfReportData&) = delete;
    // Deletes a vector of records with all that each record owns, as the holder does: also
    // for records read that never reach a holder. Null is ignored.
    static void DeleteRecords(QVector<IPathAlignmentReportData*>* data);

    QString& Name() override;
    int GetReportType() override;
    QString FileName(QString suffix) override;

    // Null when the holder was made without data.
    QVector<IPathAlignmentReportData*>* PathData();

private:
    QString m_name;
    QString m_fileName;
    QVector<IPathAlignmentReportData*>* m_data;
};

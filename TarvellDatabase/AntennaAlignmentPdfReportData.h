#pragma once

#include "IAntennaAlignmentReportData.h"
#include "IPdfReportData.h"

#include <QVector>

// The stored antenna measurements of one site, sorted for its report (ReportDataLessThan).
// The holder owns the vector, every record in it and each record's site information.
class AntennaAlignmentPdfReportData : public IPdfReportData
{
public:
    AntennaAlignmentPdfReportData(QString name, QString& fileName, QVector<IAntennaAlignmentReportData*>* data);
    ~AntennaAlignmentPdfReportData() override;
    AntennaAlignmentPdfReportData(const AntennaAlignmentPdfReportData&) = delete;
    AntennaAlignmentPdfReportData& operator=(const AntennaAlignmentPdfReportData&) = delete;
    // Deletes a vector of records with all that each record owns, as the holder does: also
    // for records read that never reach a holder. Null is ignored.
    static void DeleteRecords(QVector<IAntennaAlignmentReportData*>* data);

    QString& Name() override;
    int GetReportType() override;
    QString FileName(QString suffix) override;

    QVector<IAntennaAlignmentReportData*>* AlignmentData();
    void SortReportData();

private:
    QString m_name;
    QString m_fileName;
    QVector<IAntennaAlignmentReportData*>* m_data;
};

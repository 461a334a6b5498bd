/*
 * Holds one path's measurements for its report, in the order given, and frees the vector, each
 * record, and each record's path information and target orientation through DeleteRecords on
 * destruction.
 */
#include "PathAlignmentPdfReportData.h"

#include <QDebug>

PathAlignmentPdfReportData::PathAlignmentPdfReportData(QString name, QString& fileName,
                                                       QVector<IPathAlignmentReportData*>* data)
    : m_name(std::move(name))
    , m_fileName(fileName)
    , m_data(data)
{
    // Null data is only logged: the holder is still built, and PathData then returns null.
    if (!m_data)
        qDebug() << "Null path data passed to PathAlignmentPdfReportData";
}

void PathAlignmentPdfReportData::DeleteRecords(QVector<IPathAlignmentReportData*>* data)
{
    if (!data)
        return;
    while (!data->isEmpty())
    {
        IPathAlignmentReportData* record = data->takeLast();
        if (!record)
            continue;
        // Both pointers are taken from the record before it is deleted, then freed after it.
        IPathInformation* path = record->PathInformation();
        IOrientation* target = record->TargetOrientation();
        delete record;
        delete path;
        delete target;
    }
    delete data;
}

PathAlignmentPdfReportData::~PathAlignmentPdfReportData()
{
    DeleteRecords(m_data);
}

QString& PathAlignmentPdfReportData::Name()
{
    return m_name;
}

int PathAlignmentPdfReportData::GetReportType()
{
    return 1;
}

QString PathAlignmentPdfReportData::FileName(QString suffix)
{
    return m_fileName + suffix;
}

QVector<IPathAlignmentReportData*>* PathAlignmentPdfReportData::PathData()
{
    return m_data;
}

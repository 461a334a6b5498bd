#include "AntennaAlignmentPdfReportData.h"

#include "ReportDataLessThan.h"

#include <algorithm>

AntennaAlignmentPdfReportData::AntennaAlignmentPdfReportData(QString name, QString& fileName,
                                                             QVector<IAntennaAlignmentReportData*>* data)
    : m_name(std::move(name))
    , m_fileName(fileName)
    , m_data(data)
{
    SortReportData();
}

void AntennaAlignmentPdfReportData::DeleteRecords(QVector<IAntennaAlignmentReportData*>* data)
{
    if (!data)
        return;
    while (!data->isEmpty())
    {
        IAntennaAlignmentReportData* record = data->takeLast();
        if (!record)
            continue;
        ISiteInformation* site = record->SiteInformation();
        delete record;
        delete site;
    }
    delete data;
}

AntennaAlignmentPdfReportData::~AntennaAlignmentPdfReportData()
{
    DeleteRecords(m_data);
}

QString& AntennaAlignmentPdfReportData::Name()
{
    return m_name;
}

int AntennaAlignmentPdfReportData::GetReportType()
{
    return 0;
}

QString AntennaAlignmentPdfReportData::FileName(QString suffix)
{
    return m_fileName + suffix;
}

QVector<IAntennaAlignmentReportData*>* AntennaAlignmentPdfReportData::AlignmentData()
{
    return m_data;
}

void AntennaAlignmentPdfReportData::SortReportData()
{
    if (!m_data)
        return;
    m_data->detach();
    std::sort(m_data->begin(), m_data->end(), ReportDataLessThan);
}

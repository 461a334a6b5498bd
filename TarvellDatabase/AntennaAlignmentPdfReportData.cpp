/*
 * Holds one site's antenna measurements for its report. The constructor sorts the records in place
 * with keys from ReportDataSortKey. The destructor frees the vector through DeleteRecords, which
 * also frees each record's site information.
 */
#include "AntennaAlignmentPdfReportData.h"

#include "ReportDataLessThan.h"

#include <algorithm>
#include <utility>
#include <vector>

AntennaAlignmentPdfReportData::AntennaAlignmentPdfReportData(QString name, QString& fileName,
                                                             QVector<IAntennaAlignmentReportData*>* data)
    : m_name(std::move(name))
    , m_fileName(fileName)
    , m_data(data)
{
    // Sorting in the constructor means AlignmentData always hands out the sorted order.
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
        // Fetched before the record is deleted, because afterwards it can no longer be asked; the
        // site is then freed separately.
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
    // Makes this vector's data unshared, so other QVector copies that shared it keep the old
    // order.
    m_data->detach();
    // Sorted by keys made once per record: the order of ReportDataLessThan.
    std::vector<std::pair<ReportDataSortKey, IAntennaAlignmentReportData*>> entries;
    // Each key is built once per record rather than once per comparison. The pairs are sorted and
    // the pointers written back in the new order.
    entries.reserve(size_t(m_data->size()));
    for (IAntennaAlignmentReportData* record : *m_data)
        entries.emplace_back(ReportDataSortKey(record), record);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < m_data->size(); ++i)
        (*m_data)[i] = entries[size_t(i)].second;
}

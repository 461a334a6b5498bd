#include "AlignmentDatabaseVersion7.h"

AntennaAlignmentPdfReportData* AlignmentDatabaseVersion7::GetAlignmentReportDataForSite(QString&)
{
    return nullptr;
}

PathAlignmentPdfReportData* AlignmentDatabaseVersion7::GetPathAlignmentReportDataForSite(QString)
{
    return nullptr;
}

QVector<QString> AlignmentDatabaseVersion7::GetSiteIdentifiers()
{
    return {};
}

QVector<QString> AlignmentDatabaseVersion7::GetPathIdentifiers()
{
    return {};
}

QVector<QString> AlignmentDatabaseVersion7::GetIdentifiers(const char*)
{
    return {};
}

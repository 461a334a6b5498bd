#include "AlignmentDatabaseVersion7.h"

bool AlignmentDatabaseVersion7::DeleteReportsBySiteAndSector(QString&, QString&)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteReportsByPath(QString&)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteReportsBySiteAndIndex(QString&, int)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteReportsByPathAndIndex(QString&, int)
{
    return false;
}

bool AlignmentDatabaseVersion7::GetAllRelatedSiteKeys(sqlite3*, qint64, QVector<int>*, QVector<int>*, QVector<int>*)
{
    return false;
}

bool AlignmentDatabaseVersion7::GetAllRelatedPathKeys(sqlite3*, qint64, QVector<int>*, QVector<int>*, QVector<int>*)
{
    return false;
}

bool AlignmentDatabaseVersion7::GetSingleSiteMeasurementKeys(sqlite3*, qint64, int*, int*, int*, int*)
{
    return false;
}

bool AlignmentDatabaseVersion7::GetSinglePathMeasurementKeys(sqlite3*, qint64, int*, int*, int*, int*, int*)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteSiteByKey(sqlite3*, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeletePathByKey(sqlite3*, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::GenericBatchKeyDelete(sqlite3*, QVector<int>*, const char*, const char*)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteAssociatedRecordsByKeys(sqlite3*, QVector<int>*, QVector<int>*, QVector<int>*)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteSiteMeasurements(sqlite3*, const QString&)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeletePathMeasurements(sqlite3*, const QString&)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteSingleSiteMeasurement(sqlite3*, const QString&, qint64)
{
    return false;
}

bool AlignmentDatabaseVersion7::DeleteSinglePathMeasurement(sqlite3*, const QString&, qint64)
{
    return false;
}

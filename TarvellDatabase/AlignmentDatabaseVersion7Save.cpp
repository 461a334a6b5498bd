#include "AlignmentDatabaseVersion7.h"

AntennaAlignmentReportData* AlignmentDatabaseVersion7::SaveAlignmentReportData(ISiteInformation*, IGeolocation*, IOrientation*, IHeight*, QDateTime, IMeasurementOptions*)
{
    return nullptr;
}

PathAlignmentReportData* AlignmentDatabaseVersion7::SavePathReportData(IPathInformation*, IGeolocation*, IOrientation*, IOrientation*, IHeight*, QDateTime, IMeasurementOptions*)
{
    return nullptr;
}

bool AlignmentDatabaseVersion7::GetIDForSiteIdentifier(sqlite3*, const QString&, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::GetIDForPathIdentifier(sqlite3*, const QString&, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveSiteIdentifier(sqlite3*, const QString&, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SavePathIdentifier(sqlite3*, const QString&, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveOrientation(sqlite3*, const IOrientation*, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveGeolocation(sqlite3*, const IGeolocation*, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveHeight(sqlite3*, const IHeight*, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveAntennaAlignment(sqlite3*, qint64, const QString&, const QString&, float, qint64, qint64, qint64, qint64, const QDateTime&, qint64*, bool, const QString&, int)
{
    return false;
}

bool AlignmentDatabaseVersion7::SavePathAlignment(sqlite3*, qint64, float, qint64, qint64, qint64, qint64, qint64, const QDateTime&, qint64*, bool, const QString&)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveAntennaAlignmentThresholds(sqlite3*, qint64, qint64*, qint64, double, double, double)
{
    return false;
}

bool AlignmentDatabaseVersion7::SavePathAlignmentThresholds(sqlite3*, qint64, qint64*, qint64, float, float, float)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveAntennaMeasurement(sqlite3*, ISiteInformation*, IGeolocation*, IOrientation*, IHeight*, const QDateTime&, IMeasurementOptions*, qint64*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SavePathMeasurement(sqlite3*, IPathInformation*, IGeolocation*, IOrientation*, IOrientation*, IHeight*, const QDateTime&, IMeasurementOptions*, qint64*)
{
    return false;
}

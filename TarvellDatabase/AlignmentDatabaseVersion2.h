#pragma once

#include "AlignmentDatabaseVersion3.h"

// Schema version 2: measurements without a tilt-inversion flag (it reads back as false). A
// path row declares its far end against the Orientation table, so a path save needs an
// orientation row whose key equals the key of the far end's new position row. Deleting a
// whole site or path removes its measurement rows and its identifier row but keeps the
// orientation, position and height rows they used; so does deleting one measurement. The
// Preferences row ends at the roll indicator and is read without a transaction.
class AlignmentDatabaseVersion2 : public AlignmentDatabaseVersion3
{
public:
    AlignmentDatabaseVersion2(QString mainFilePath, QString secondFilePath);

    // A database object for an existing file; touches no file. The caller owns it.
    static AlignmentDatabaseVersion2* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion2* Create(QString mainFilePath, QString secondFilePath);

    unsigned Version() override;
    // Without a transaction: the measurement rows first, then, once they are gone, the
    // identifier row. False when the measurement rows could not be deleted.
    bool DeleteReportsBySiteAndSector(QString& site, QString& sector) override;
    bool DeleteReportsByPath(QString& path) override;

protected:
    const char* SiteReportQuery() override;
    const char* PathReportQuery() override;
    bool SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                              const QString& antennaPosition, float azimuthOffset, qint64 targetOrientationKey,
                              qint64 measuredOrientationKey, qint64 positionKey, qint64 heightKey,
                              const QDateTime& time, qint64* alignmentKey, bool tiltInversion, const QString& note,
                              int rollPrecision) override;
    bool SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset, qint64 farEndLocationKey,
                           qint64 targetOrientationKey, qint64 measuredOrientationKey, qint64 positionKey,
                           qint64 heightKey, const QDateTime& time, qint64* alignmentKey, bool tiltInversion,
                           const QString& note) override;
    // One measurement row alone.
    bool DeleteSingleSiteMeasurement(sqlite3* connection, const QString& site, qint64 measurementKey) override;
    bool DeleteSinglePathMeasurement(sqlite3* connection, const QString& path, qint64 measurementKey) override;

    // Deletes every measurement row of one owner key; true when the statement was
    // prepared, bound and stepped to its end.
    static bool DeleteMeasurementRows(sqlite3* connection, const char* sql, qint64 ownerKey, const char* bindFailure);
    // Deletes the row of one owner key and one measurement key.
    bool DeleteMeasurementRow(sqlite3* connection, const char* sql, const char* description, qint64 ownerKey,
                              qint64 measurementKey, const char* ownerBindFailure, const char* keyBindFailure);
};

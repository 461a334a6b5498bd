#pragma once

#include "AlignmentDatabaseVersion5.h"

// Schema version 4: an antenna measurement without roll precision (it reads back as 0), and
// a Preferences row that ends at the Bluetooth display name.
class AlignmentDatabaseVersion4 : public AlignmentDatabaseVersion5
{
public:
    AlignmentDatabaseVersion4(QString mainFilePath, QString secondFilePath);

    // A database object for an existing file; touches no file. The caller owns it.
    static AlignmentDatabaseVersion4* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion4* Create(QString mainFilePath, QString secondFilePath);

    unsigned Version() override;

protected:
    const char* SiteReportQuery() override;
    bool SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                              const QString& antennaPosition, float azimuthOffset, qint64 targetOrientationKey,
                              qint64 measuredOrientationKey, qint64 positionKey, qint64 heightKey,
                              const QDateTime& time, qint64* alignmentKey, bool tiltInversion, const QString& note,
                              int rollPrecision) override;

    // The antenna row of versions 2 to 4, whose columns end after the height key (9), the
    // tilt inversion (10) or the note (11). The new row's key on success.
    bool InsertAntennaAlignment(sqlite3* connection, const char* sql, int parameterCount, qint64 siteKey,
                                const QString& sector, const QString& antennaPosition, float azimuthOffset,
                                qint64 targetOrientationKey, qint64 measuredOrientationKey, qint64 positionKey,
                                qint64 heightKey, const QDateTime& time, qint64* alignmentKey, bool tiltInversion,
                                const QString& note);
};

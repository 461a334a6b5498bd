#pragma once

#include "AlignmentDatabaseVersion4.h"

// Schema version 3: an antenna measurement without a note (it reads back empty). The
// Preferences row is version 4's.
class AlignmentDatabaseVersion3 : public AlignmentDatabaseVersion4
{
public:
    AlignmentDatabaseVersion3(QString mainFilePath, QString secondFilePath);

    // A database object for an existing file; touches no file. The caller owns it.
    static AlignmentDatabaseVersion3* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion3* Create(QString mainFilePath, QString secondFilePath);

    unsigned Version() override;

protected:
    const char* SiteReportQuery() override;
    bool SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                              const QString& antennaPosition, float azimuthOffset, qint64 targetOrientationKey,
                              qint64 measuredOrientationKey, qint64 positionKey, qint64 heightKey,
                              const QDateTime& time, qint64* alignmentKey, bool tiltInversion, const QString& note,
                              int rollPrecision) override;
};

/*
 * Version-2 statements and deletions on top of the version-3 database class. The report queries
 * and inserts name only the columns version 2 has, so newer arguments are accepted and dropped.
 * Each whole-site or whole-path deletion opens its own connection, resolves the identifier to its
 * key, removes that key's measurement rows and then the owner row. The single-measurement
 * deletions work on the caller's connection and remove one row matching both keys. Version() is
 * virtual, so the same code logs extra lines when the object is a version-1 database.
 */
#include "AlignmentDatabaseVersion2.h"

#include <QDebug>

namespace
{
// How often a deletion steps a statement that keeps failing before it gives up.
constexpr int kDeleteAttempts = 5;
} // namespace

AlignmentDatabaseVersion2::AlignmentDatabaseVersion2(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabaseVersion3(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion2* AlignmentDatabaseVersion2::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion2(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion2* AlignmentDatabaseVersion2::Create(QString mainFilePath, QString secondFilePath)
{
    return CreateWithTables<AlignmentDatabaseVersion2>(std::move(mainFilePath), std::move(secondFilePath));
}

unsigned AlignmentDatabaseVersion2::Version()
{
    return 2;
}

// Returns one row per antenna measurement of the site whose identifier is bound to the one
// parameter. The inner join drops other sites' measurements. The left joins keep a measurement
// whose target, position, measured orientation or height row is missing, with NULLs in those
// places among the 17 columns. No order is requested.
const char* AlignmentDatabaseVersion2::SiteReportQuery()
{
    return "SELECT a.AntennaAlignmentKey, s.SiteIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffsetDegrees, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, a.LinuxTimeUTC, m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees,h.HeightInMeters,"
           "h.HeightType "
           "FROM AntennaAlignment a INNER JOIN Sites s ON s.SiteKey=a.SiteKey AND s.SiteIdentifier=? LEFT JOIN "
           "Orientation t ON t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON "
           "g.GeolocationKey=a.LocationKey LEFT JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey "
           "LEFT JOIN Height h ON h.HeightKey=a.SiteHeightKey ";
}

// The same shape for a path, with 20 columns. The far end's position, joined through
// PathLocationKey, follows the near end's. Rows come in key order.
const char* AlignmentDatabaseVersion2::PathReportQuery()
{
    return "SELECT a.PathAlignmentKey, p.PathIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffset, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, c.LatitudeDegreesNorth, c.LongitudeDegreesEast, c.ElevationMeters, a.LinuxTimeUTC, "
           "m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees, h.HeightInMeters,h.HeightType FROM PathAlignment a "
           "INNER JOIN Paths p ON p.PathKey=a.PathKey AND p.PathIdentifier=? LEFT JOIN Orientation t ON "
           "t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON g.GeolocationKey=a.LocationKey "
           "LEFT JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey LEFT JOIN Geolocation c ON "
           "c.GeolocationKey=a.PathLocationKey LEFT JOIN Height h ON h.HeightKey=a.SiteHeightKey "
           "ORDER BY a.PathAlignmentKey";
}

bool AlignmentDatabaseVersion2::SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                                                     const QString& antennaPosition, float azimuthOffset,
                                                     qint64 targetOrientationKey, qint64 measuredOrientationKey,
                                                     qint64 positionKey, qint64 heightKey, const QDateTime& time,
                                                     qint64* alignmentKey, bool /*tiltInversion*/,
                                                     const QString& /*note*/, int /*rollPrecision*/)
{
    // The version-2 table has no tilt-inversion, note or roll-precision column, so those arguments
    // are not used and the insert fills nine columns.
    return InsertAntennaAlignment(
        connection,
        "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey ) VALUES "
        "(?,?,?,?,?,?,?,?,?)",
        9, siteKey, sector, antennaPosition, azimuthOffset, targetOrientationKey, measuredOrientationKey,
        positionKey, heightKey, time, alignmentKey, false, QString());
}

bool AlignmentDatabaseVersion2::SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset,
                                                  qint64 farEndLocationKey, qint64 targetOrientationKey,
                                                  qint64 measuredOrientationKey, qint64 positionKey,
                                                  qint64 heightKey, const QDateTime& time, qint64* alignmentKey,
                                                  bool /*tiltInversion*/, const QString& /*note*/)
{
    if (!connection || !alignmentKey)
        return false;
    Statement statement(PrepareStatement(
        connection,
        "INSERT INTO PathAlignment (PathKey, SectorName, AntennaPosition, AzimuthOffset, PathLocationKey, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey ) VALUES "
        "(?,?,?,?,?,?,?,?,?,?) ",
        "Insert Path Info"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // The sector and antenna position are not among a path's arguments, so both columns get the
    // same fixed text.
    const QString none = QStringLiteral("ZZZ");
    // The && chain stops at the first bind that fails, and the call returns false without
    // stepping. Parameters follow the insert's column order, so the far-end key is parameter 5 and
    // positionKey is parameter 7.
    if (!(Bound(sqlite3_bind_int(s, 1, int(pathKey)), connection, "SQL bind PathKey failed with ") &&
          Bound(BindText(s, 2, none), connection, "SQL bind SectorName failed with ") &&
          Bound(BindText(s, 3, none), connection, "SQL bind AntennaPosition failed with ") &&
          Bound(sqlite3_bind_double(s, 4, double(azimuthOffset)), connection,
                "SQL bind AzimuthOffset failed with ") &&
          Bound(sqlite3_bind_int(s, 5, int(farEndLocationKey)), connection,
                "SQL bind PathGeolocationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 6, int(targetOrientationKey)), connection,
                "SQL bind TargetOrientationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 7, int(positionKey)), connection, "SQL bind SiteGeolocationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 8, int(QDateToUnixUtc(time))), connection,
                "SQL bind LinuxTimeUTC failed with ") &&
          Bound(sqlite3_bind_int(s, 9, int(measuredOrientationKey)), connection,
                "SQL bind MeasuredOrientationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 10, int(heightKey)), connection, "SQL bind SiteHeightKey failed with ")))
        return false;
    // alignmentKey is written only after the insert is done. It takes the rowid SQLite reports for
    // this connection's last insert.
    if (sqlite3_step(s) != SQLITE_DONE)
        return false;
    *alignmentKey = sqlite3_last_insert_rowid(connection);
    return true;
}

bool AlignmentDatabaseVersion2::DeleteMeasurementRows(sqlite3* connection, const char* sql, qint64 ownerKey,
                                                      const char* bindFailure)
{
    // Serves both the site and the path deletion; sql must have the owner key as its one
    // parameter.
    Statement statement(PrepareStatement(connection, sql, "Fetch Report Data for Site"));
    if (!statement)
        return false;
    if (!Bound(sqlite3_bind_int64(statement.get(), 1, ownerKey), connection, bindFailure))
        return false;
    return StepUntilDone(statement.get(), kDeleteAttempts);
}

// The sector argument is not used, so every measurement of the site is deleted, whatever its
// sector.
bool AlignmentDatabaseVersion2::DeleteReportsBySiteAndSector(QString& site, QString& /*sector*/)
{
    Connection connection(OpenDatabase(false));
    if (!connection)
        return false;
    qint64 siteKey = 0;
    if (!GetIDForSiteIdentifier(connection.get(), site, &siteKey))
        return false;
    // A site that is not stored has the key 0: nothing to delete, and that is done.
    if (!DeleteMeasurementRows(connection.get(), "DELETE  FROM AntennaAlignment WHERE SiteKey = ?", siteKey,
                               "SQL bind SiteKey (site delete) failed with "))
        return false;
    // Measurement rows go before the site row they refer to by key. The site deletion's result
    // does not change the outcome, so the call returns true once the measurements are gone.
    DeleteSiteByKey(connection.get(), &siteKey);
    return true;
}

bool AlignmentDatabaseVersion2::DeleteReportsByPath(QString& path)
{
    Connection connection(OpenDatabase(false));
    if (!connection)
        return false;
    qint64 pathKey = 0;
    if (!GetIDForPathIdentifier(connection.get(), path, &pathKey))
        return false;
    // Version() is virtual, so this line is logged only when the object is a version-1 database.
    if (Version() == 1)
        qDebug() << "The path key is " << pathKey;
    if (!DeleteMeasurementRows(connection.get(), "DELETE  FROM PathAlignment WHERE PathKey = ?", pathKey,
                               "SQL bind PathKey (path delete) failed with "))
        return false;
    // As with sites, the path row goes after its measurements, and its deletion's result is not
    // checked.
    DeletePathByKey(connection.get(), &pathKey);
    return true;
}

// One step removes at most the single row matching both keys. A measurement key that belongs to
// another owner matches nothing, yet the step still ends with SQLITE_DONE, so the result is true.
bool AlignmentDatabaseVersion2::DeleteMeasurementRow(sqlite3* connection, const char* sql, const char* description,
                                                     qint64 ownerKey, qint64 measurementKey,
                                                     const char* ownerBindFailure, const char* keyBindFailure)
{
    Statement statement(PrepareStatement(connection, sql, description));
    if (!statement)
        return false;
    if (sqlite3_bind_int64(statement.get(), 1, ownerKey) != SQLITE_OK)
    {
        qDebug() << ownerBindFailure;
        return false;
    }
    if (sqlite3_bind_int64(statement.get(), 2, measurementKey) != SQLITE_OK)
    {
        qDebug() << keyBindFailure;
        return false;
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        return false;
    if (Version() == 1)
        qDebug() << "SQLITE_DONE!";
    return true;
}

bool AlignmentDatabaseVersion2::DeleteSingleSiteMeasurement(sqlite3* connection, const QString& site,
                                                            qint64 measurementKey)
{
    // For a site that is not stored the key stays 0, so no row matches and the deletion still
    // reports success.
    qint64 siteKey = 0;
    if (!GetIDForSiteIdentifier(connection, site, &siteKey))
        return false;
    return DeleteMeasurementRow(connection, "DELETE  FROM AntennaAlignment WHERE SiteKey = ? AND AntennaAlignmentKey = ?",
                                "Delete site by and id and index", siteKey, measurementKey, "failed to bind site key",
                                "failed to bind antenna alignment key");
}

bool AlignmentDatabaseVersion2::DeleteSinglePathMeasurement(sqlite3* connection, const QString& path,
                                                            qint64 measurementKey)
{
    // The caller's connection is used and left open, unlike the whole-path deletion, which opens
    // its own.
    qint64 pathKey = 0;
    if (!GetIDForPathIdentifier(connection, path, &pathKey))
        return false;
    return DeleteMeasurementRow(connection, "DELETE  FROM PathAlignment WHERE PathKey = ? AND PathAlignmentKey = ?",
                                "Delete path by id and index", pathKey, measurementKey, "failed to bind path key",
                                "Failed to bind path report key");
}

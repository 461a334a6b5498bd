/*
 * Schema version 4 object: it uses version 5's paths and storage, reports 4 from Version, adds the
 * note after the tilt inversion flag in its site report, and saves antenna measurements with
 * eleven columns and no roll precision. InsertAntennaAlignment is the shared writer, used here and
 * by version 3. Each caller passes its own INSERT text and the number of its placeholders. The
 * method always binds the first nine columns, and binds the tenth and eleventh only when the count
 * reaches them.
 */
#include "AlignmentDatabaseVersion4.h"

AlignmentDatabaseVersion4::AlignmentDatabaseVersion4(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabaseVersion5(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion4* AlignmentDatabaseVersion4::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion4(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion4* AlignmentDatabaseVersion4::Create(QString mainFilePath, QString secondFilePath)
{
    return CreateWithTables<AlignmentDatabaseVersion4>(std::move(mainFilePath), std::move(secondFilePath));
}

unsigned AlignmentDatabaseVersion4::Version()
{
    return 4;
}

// Nineteen columns, with the site identifier as the only parameter. a.Note is last, after the tilt
// inversion flag.
const char* AlignmentDatabaseVersion4::SiteReportQuery()
{
    return "SELECT a.AntennaAlignmentKey, s.SiteIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffsetDegrees, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, a.LinuxTimeUTC, m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees,h.HeightInMeters,"
           "h.HeightType, a.TiltInversionEnabled,a.Note "
           "FROM AntennaAlignment a INNER JOIN Sites s ON s.SiteKey=a.SiteKey AND s.SiteIdentifier=? LEFT JOIN "
           "Orientation t ON t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON "
           "g.GeolocationKey=a.LocationKey LEFT JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey "
           "LEFT JOIN Height h ON h.HeightKey=a.SiteHeightKey ";
}

bool AlignmentDatabaseVersion4::SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                                                     const QString& antennaPosition, float azimuthOffset,
                                                     qint64 targetOrientationKey, qint64 measuredOrientationKey,
                                                     qint64 positionKey, qint64 heightKey, const QDateTime& time,
                                                     qint64* alignmentKey, bool tiltInversion, const QString& note,
                                                     int /*rollPrecision*/)
{
    // All eleven placeholders are bound. Roll precision has no column in this layout and is
    // dropped.
    return InsertAntennaAlignment(
        connection,
        "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, "
        "TiltInversionEnabled,Note) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        11, siteKey, sector, antennaPosition, azimuthOffset, targetOrientationKey, measuredOrientationKey,
        positionKey, heightKey, time, alignmentKey, tiltInversion, note);
}

bool AlignmentDatabaseVersion4::InsertAntennaAlignment(sqlite3* connection, const char* sql, int parameterCount,
                                                       qint64 siteKey, const QString& sector,
                                                       const QString& antennaPosition, float azimuthOffset,
                                                       qint64 targetOrientationKey, qint64 measuredOrientationKey,
                                                       qint64 positionKey, qint64 heightKey, const QDateTime& time,
                                                       qint64* alignmentKey, bool tiltInversion, const QString& note)
{
    // A null connection or key pointer fails before anything is prepared. alignmentKey is written
    // only when the row was inserted.
    if (!connection || !alignmentKey)
        return false;
    Statement statement(PrepareStatement(connection, sql, "Insert Antenna Alignment"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // Placeholders 1 to 9 are common to every layout and follow the column order of the INSERT
    // text: the location key goes to 6 and the time to 7. The chain stops at the first failed bind
    // and returns false without stepping, so no row is written. Each key is narrowed to int before
    // binding.
    if (!(Bound(sqlite3_bind_int(s, 1, int(siteKey)), connection, "SQL bind SiteKey failed with ") &&
          Bound(BindText(s, 2, sector), connection, "SQL bind SectorName failed with ") &&
          Bound(BindText(s, 3, antennaPosition), connection, "SQL bind AntennaPosition failed with ") &&
          Bound(sqlite3_bind_double(s, 4, double(azimuthOffset)), connection,
                "SQL bind AzimuthOffsetDegrees failed with ") &&
          Bound(sqlite3_bind_int(s, 5, int(targetOrientationKey)), connection,
                "SQL bind TargetOrientationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 6, int(positionKey)), connection, "SQL bind SiteGeolocationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 7, int(QDateToUnixUtc(time))), connection,
                "SQL bind LinuxTimeUTC failed with ") &&
          Bound(sqlite3_bind_int(s, 8, int(measuredOrientationKey)), connection,
                "SQL bind MeasuredOrientationKey failed with ") &&
          Bound(sqlite3_bind_int(s, 9, int(heightKey)), connection, "SQL bind SiteHeightKey failed with ")))
        return false;
    // Example: version 3 passes 10, so the flag is bound as 1 or 0 and the note check below is
    // skipped. Version 4 passes 11 and binds both. A count below 10 binds neither.
    if (parameterCount >= 10 &&
        !Bound(sqlite3_bind_int(s, 10, tiltInversion ? 1 : 0), connection, "SQL bind TiltInversionValue failed with "))
        return false;
    if (parameterCount >= 11 && !Bound(BindText(s, 11, note), connection, "SQL bind Note failed with "))
        return false;
    // Any result other than SQLITE_DONE returns false with no message of its own and leaves
    // alignmentKey unchanged.
    if (sqlite3_step(s) != SQLITE_DONE)
        return false;
    *alignmentKey = sqlite3_last_insert_rowid(connection);
    return true;
}

/*
 * Schema version 3 object: the constructor hands both paths to version 4, Open wraps a file
 * without touching it, Create builds the tables first, and Version reports 3. Its site report
 * leaves out the note column, and its antenna save writes ten columns through version 4's shared
 * insert, so the note is never stored.
 */
#include "AlignmentDatabaseVersion3.h"

AlignmentDatabaseVersion3::AlignmentDatabaseVersion3(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabaseVersion4(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion3* AlignmentDatabaseVersion3::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion3(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion3* AlignmentDatabaseVersion3::Create(QString mainFilePath, QString secondFilePath)
{
    return CreateWithTables<AlignmentDatabaseVersion3>(std::move(mainFilePath), std::move(secondFilePath));
}

unsigned AlignmentDatabaseVersion3::Version()
{
    return 3;
}

const char* AlignmentDatabaseVersion3::SiteReportQuery()
{
    // Eighteen columns in the order the reader expects, the same as version 4's query without
    // a.Note. The one parameter is the site identifier. The left joins keep a measurement whose
    // orientation, location or height row is missing, with NULL in those columns.
    return "SELECT a.AntennaAlignmentKey, s.SiteIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffsetDegrees, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, a.LinuxTimeUTC, m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees,h.HeightInMeters,"
           "h.HeightType, a.TiltInversionEnabled "
           "FROM AntennaAlignment a INNER JOIN Sites s ON s.SiteKey=a.SiteKey AND s.SiteIdentifier=? LEFT JOIN "
           "Orientation t ON t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON "
           "g.GeolocationKey=a.LocationKey LEFT JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey "
           "LEFT JOIN Height h ON h.HeightKey=a.SiteHeightKey ";
}

bool AlignmentDatabaseVersion3::SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                                                     const QString& antennaPosition, float azimuthOffset,
                                                     qint64 targetOrientationKey, qint64 measuredOrientationKey,
                                                     qint64 positionKey, qint64 heightKey, const QDateTime& time,
                                                     qint64* alignmentKey, bool tiltInversion,
                                                     const QString& /*note*/, int /*rollPrecision*/)
{
    // A parameterCount of 10 binds the tilt inversion and skips the note, so the empty QString
    // passed here is never bound. The roll precision is dropped.
    return InsertAntennaAlignment(
        connection,
        "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, "
        "TiltInversionEnabled) VALUES (?,?,?,?,?,?,?,?,?,?)",
        10, siteKey, sector, antennaPosition, azimuthOffset, targetOrientationKey, measuredOrientationKey,
        positionKey, heightKey, time, alignmentKey, tiltInversion, QString());
}

/*
 * Builds the SQL that creates each table of the main database file as it stood in a given schema
 * version. Columns starts from a base column list and appends what each later version added.
 * ForeignKeys picks the constraint set, which only the two alignment tables have. CreateStatement
 * joins schema, name, columns and keys into one CREATE TABLE IF NOT EXISTS text. CreationText
 * splits off the tilt-inversion column into a following ALTER TABLE for the table and version
 * pairs that need it, and every function is static with only constant strings behind it.
 */
#include "AlignmentSchemaHistory.h"

namespace
{
// AntennaAlignment columns as versions 1 and 2 define them. Columns appends the later additions to
// this, and CreationText uses it alone before its ALTER TABLE.
const char* const kAntennaAlignmentVersion1 =
    "AntennaAlignmentKey INTEGER PRIMARY KEY AUTOINCREMENT, SiteKey INTEGER NOT NULL, SectorName TEXT NOT NULL, "
    "AntennaPosition TEXT NOT NULL, AzimuthOffsetDegrees DOUBLE NOT NULL, TargetOrientationKey INTEGER NOT NULL, "
    "LocationKey INTEGER NOT NULL, LinuxTimeUTC INTEGER NOT NULL, MeasuredOrientationKey INTEGER NOT NULL, "
    "SiteHeightKey INTEGER NOT NULL";
// PathAlignment columns before version 3. CreationText uses this bare list for every version from
// 3 on, with the tilt-inversion column following as a separate ALTER TABLE.
const char* const kPathAlignmentVersion1 =
    "PathAlignmentKey INTEGER PRIMARY KEY AUTOINCREMENT, PathKey INTEGER NOT NULL, SectorName TEXT NOT NULL, "
    "AntennaPosition TEXT NOT NULL, AzimuthOffset DOUBLE NOT NULL, PathLocationKey INTEGER NOT NULL, "
    "TargetOrientationKey INTEGER NOT NULL, LocationKey INTEGER NOT NULL, LinuxTimeUTC INTEGER NOT NULL, "
    "MeasuredOrientationKey INTEGER NOT NULL, SiteHeightKey INTEGER NOT NULL";
// Has no leading comma because it serves two forms: Columns prefixes ", " itself, and CreationText
// puts it straight after "ADD" in the ALTER TABLE.
const char* const kTiltInversion = "TiltInversionEnabled INTEGER NOT NULL DEFAULT 0";

// The 24 Preferences columns of version 1; the kPreferencesAdded pieces are appended to it in
// version order.
const char* const kPreferencesVersion1 =
    "DistanceUnits INTEGER NOT NULL, AzimuthOffset INTEGER NOT NULL, DateFormat INTEGER NOT NULL, "
    "CoordinateFormat INTEGER NOT NULL, DatumFormat INTEGER NOT NULL, HeightSource INTEGER NOT NULL, "
    "AutoShutoffDelay INTEGER NOT NULL, ShowCrosshairs INTEGER NOT NULL, ShowTarget INTEGER NOT NULL, "
    "CameraEnabled INTEGER NOT NULL, BluetoothEnabled INTEGER NOT NULL, AzimuthThreshold DOUBLE NOT NULL, "
    "TiltThreshold DOUBLE NOT NULL, RollThreshold DOUBLE NOT NULL, AccelerometerXOffset DOUBLE NOT NULL, "
    "AccelerometerYOffset DOUBLE NOT NULL, CalibrationDate TEXT NOT NULL, SerialNumber INTEGER NOT NULL, "
    "TimeZone INTEGER NOT NULL, SoundEnabled INTEGER NOT NULL, AccelerometerXGain DOUBLE NOT NULL, "
    "DaylightSavingsEnabled INTEGER NOT NULL, AccelerometerZOffset DOUBLE NOT NULL, "
    "AccelerometerZGain DOUBLE NOT NULL";
// What each version added at the end of the Preferences row.
const char* const kPreferencesAdded[] = {
    "",
    (", AccelerometerCalibrated INTEGER NOT NULL, GNSSFileCRC INTEGER NOT NULL DEFAULT 0, "
     "TiltIndicatorEnabled INTEGER NOT NULL DEFAULT 1, RollIndicatorEnabled INTEGER NOT NULL DEFAULT 1"),
    ", TiltInversionEnabled INTEGER NOT NULL DEFAULT 0, BluetoothDisplayName TEXT NOT NULL DEFAULT 'Tarvell'",
    ", Language INTEGER NOT NULL DEFAULT 0",
    ", RollPrecision INTEGER NOT NULL DEFAULT 0",
    ", GeoidFormat INTEGER NOT NULL DEFAULT 0",
};

// Antenna keys for versions 1 and 2; version 3 adds only the LocationKey constraint to
// Geolocation.
const char* const kAntennaKeysVersion1 =
    "FOREIGN KEY(SiteKey) REFERENCES Sites(SiteKey), "
    "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey) ON DELETE CASCADE";
const char* const kAntennaKeysVersion3 =
    "FOREIGN KEY(SiteKey) REFERENCES Sites(SiteKey), "
    "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey) ON DELETE CASCADE, "
    "FOREIGN KEY(LocationKey) REFERENCES Geolocation(GeolocationKey)";
// Versions 1 and 2 declare the far end of a path against the Orientation table, although
// it holds a Geolocation key.
const char* const kPathKeysVersion1 =
    "FOREIGN KEY(PathKey) REFERENCES Paths(PathKey), "
    "FOREIGN KEY(PathLocationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey)";
// Compared with versions 1 and 2, this points PathLocationKey at Geolocation, adds LocationKey,
// and makes SiteHeightKey cascade on delete.
const char* const kPathKeysVersion3 =
    "FOREIGN KEY(PathKey) REFERENCES Paths(PathKey), "
    "FOREIGN KEY(LocationKey) REFERENCES Geolocation(GeolocationKey), "
    "FOREIGN KEY(PathLocationKey) REFERENCES Geolocation(GeolocationKey), "
    "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
    "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey) ON DELETE CASCADE";
} // namespace

const char* AlignmentSchemaHistory::Name(Table table)
{
    // Indexed by the enum value, so the order must match the enum declaration, and table must be
    // one of its ten enumerators.
    static const char* const names[TableCount] = {"Sites",       "Paths",          "Orientation",
                                                  "Geolocation", "Height",         "AntennaAlignment",
                                                  "PathAlignment", "Preferences", "SiteScreenContents",
                                                  "PathScreenContents"};
    return names[table];
}

QByteArray AlignmentSchemaHistory::Columns(Table table, unsigned version)
{
    // Sites, Paths, Orientation, Geolocation, Height and the two screen-contents tables ignore
    // version and return the same text for every version.
    switch (table)
    {
    case Sites:
        return "SiteKey INTEGER PRIMARY KEY AUTOINCREMENT, SiteIdentifier TEXT UNIQUE NOT NULL";
    case Paths:
        return "PathKey INTEGER PRIMARY KEY AUTOINCREMENT, PathIdentifier TEXT UNIQUE NOT NULL";
    case Orientation:
        return "OrientationKey INTEGER PRIMARY KEY AUTOINCREMENT, AzimuthDegrees DOUBLE NOT NULL, "
               "TiltDegrees DOUBLE NOT NULL, RollDegrees DOUBLE NOT NULL";
    case Geolocation:
        return "GeolocationKey INTEGER PRIMARY KEY AUTOINCREMENT, LatitudeDegreesNorth DOUBLE NOT NULL, "
               "LongitudeDegreesEast DOUBLE NOT NULL, ElevationMeters DOUBLE NOT NULL";
    case Height:
        return "HeightKey INTEGER PRIMARY KEY AUTOINCREMENT, HeightInMeters DOUBLE NOT NULL, "
               "HeightType INTEGER NOT NULL";
    case AntennaAlignment:
    {
        QByteArray columns = kAntennaAlignmentVersion1;
        // The thresholds add up. Version 5 or later gets base, tilt inversion, Note and
        // RollPrecision, version 4 gets the first three, and versions 1 and 2 get the base alone.
        if (version >= 3)
            columns += QByteArray(", ") + kTiltInversion;
        if (version >= 4)
            columns += ", Note TEXT NOT NULL DEFAULT ''";
        if (version >= 5)
            columns += ", RollPrecision INTEGER NOT NULL DEFAULT 0";
        return columns;
    }
    case PathAlignment:
    {
        QByteArray columns = kPathAlignmentVersion1;
        // PathAlignment changes only at version 3, so versions 3 to 6 all return the same text.
        if (version >= 3)
            columns += QByteArray(", ") + kTiltInversion;
        return columns;
    }
    case Preferences:
    {
        QByteArray columns = kPreferencesVersion1;
        // Entry added-1 holds what version "added" appended, and the bound of 6 caps later
        // versions at version 6. Version 4, for example, appends entries 1, 2 and 3; version 1 or
        // 0 appends nothing.
        for (unsigned added = 2; added <= version && added <= 6; ++added)
            columns += kPreferencesAdded[added - 1];
        return columns;
    }
    case SiteScreenContents:
        return "SiteIdentifier TEXT NOT NULL, SectorIdentifier TEXT NOT NULL, AntennaPosition TEXT NOT NULL, "
               "TargetTilt DOUBLE NOT NULL, TargetRoll DOUBLE NOT NULL, TargetAzimuth DOUBLE NOT NULL";
    case PathScreenContents:
        return "PathIdentifier TEXT NOT NULL, TargetLatitude DOUBLE NOT NULL, TargetLongittude DOUBLE NOT NULL, "
               "TargetHeight DOUBLE NOT NULL";
    }
    // Reached only for a value outside the enum, which gets an empty column list.
    return QByteArray();
}

QByteArray AlignmentSchemaHistory::ForeignKeys(Table table, unsigned version)
{
    // Version 3 is the only threshold; versions 3 to 6 share one key set per alignment table.
    if (table == AntennaAlignment)
        return version >= 3 ? kAntennaKeysVersion3 : kAntennaKeysVersion1;
    if (table == PathAlignment)
        return version >= 3 ? kPathKeysVersion3 : kPathKeysVersion1;
    return QByteArray();
}

QByteArray AlignmentSchemaHistory::CreateStatement(const char* schema, Table table, const QByteArray& columns,
                                                   const QByteArray& foreignKeys)
{
    // The schema is pasted in front of the name with no separator, so it must carry its own dot.
    // With "aux." and Sites this gives "CREATE TABLE IF NOT EXISTS aux.Sites ( SiteKey INTEGER
    // ...".
    QByteArray sql = QByteArray("CREATE TABLE IF NOT EXISTS ") + schema + Name(table) + " ( " + columns;
    // Without this check, a table with no keys would end in a dangling ", " before the closing
    // parenthesis.
    if (!foreignKeys.isEmpty())
        sql += ", " + foreignKeys;
    return sql + ")";
}

QByteArray AlignmentSchemaHistory::CreateStatement(Table table, unsigned version, const char* schema)
{
    return CreateStatement(schema, table, Columns(table, version), ForeignKeys(table, version));
}

QByteArray AlignmentSchemaHistory::CreationText(Table table, unsigned version)
{
    // Splitting applies to PathAlignment from version 3 on and to AntennaAlignment at version 3
    // alone. From version 4 the antenna definition already holds the column inline. So
    // (AntennaAlignment, 4) yields one statement, while (PathAlignment, 6) yields two.
    const bool addedAfter =
        version >= 3 && ((table == PathAlignment) || (table == AntennaAlignment && version == 3));
    if (!addedAfter)
        return CreateStatement(table, version);
    // The version-1 columns are joined with the requested version's foreign keys. The ALTER TABLE
    // names no schema, matching the "" schema passed to CreateStatement.
    const QByteArray before = table == PathAlignment ? kPathAlignmentVersion1 : kAntennaAlignmentVersion1;
    return CreateStatement("", table, before, ForeignKeys(table, version)) + "; ALTER TABLE " + Name(table) +
           " ADD " + kTiltInversion;
}

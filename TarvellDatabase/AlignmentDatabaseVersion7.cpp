/*
 * Builds the schema-7 tables in the main and second database files from two fixed arrays of
 * creation statements, and supplies the construction entry points and the version number. Open
 * only builds the object. Create builds it and then runs CreateTables, which opens each file, runs
 * CreateMainTables (the version table, then each main statement in array order) or
 * CreateSecondTables, closes the connection, and removes a file whose tables failed.
 * MainTableStatement reuses the main array to produce the same statements under another schema
 * name. Measurement changes go through ChangeBothFiles, so one change spans both files.
 */
#include "AlignmentDatabaseVersion7.h"

#include <QDebug>
#include <QFile>

namespace
{
// One table to create: the statement, paired with the text that is handed along with it to
// ExecuteNonQueryCommand.
struct TableDefinition
{
    // A complete statement. MainTableStatement relies on each main entry starting with exactly
    // "CREATE TABLE IF NOT EXISTS ", then the table name, then " (".
    const char* sql;
    const char* description;
};

// Main file, in creation order after the Version table.
const TableDefinition kMainTables[] = {
    {"CREATE TABLE IF NOT EXISTS Sites (SiteKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "SiteIdentifier TEXT UNIQUE NOT NULL)",
     "Create Sites Table"},
    {"CREATE TABLE IF NOT EXISTS Paths (PathKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "PathIdentifier TEXT UNIQUE NOT NULL)",
     "Create Path Table"},
    {"CREATE TABLE IF NOT EXISTS Orientation (OrientationKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "AzimuthDegrees DOUBLE NOT NULL, TiltDegrees DOUBLE NOT NULL, RollDegrees DOUBLE NOT NULL)",
     "Create Orientation Table"},
    {"CREATE TABLE IF NOT EXISTS Geolocation (GeolocationKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "LatitudeDegreesNorth DOUBLE NOT NULL, LongitudeDegreesEast DOUBLE NOT NULL, ElevationMeters DOUBLE NOT NULL)",
     "Create Geolocation Table"},
    {"CREATE TABLE IF NOT EXISTS Height (HeightKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "HeightInMeters DOUBLE NOT NULL, HeightType INTEGER NOT NULL)",
     "Create Height Table"},
    {"CREATE TABLE IF NOT EXISTS AntennaAlignment (AntennaAlignmentKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "SiteKey INTEGER NOT NULL, SectorName TEXT NOT NULL, AntennaPosition TEXT NOT NULL, "
     "AzimuthOffsetDegrees DOUBLE NOT NULL, TargetOrientationKey INTEGER NOT NULL, LocationKey INTEGER NOT NULL, "
     "LinuxTimeUTC INTEGER NOT NULL, MeasuredOrientationKey INTEGER NOT NULL, SiteHeightKey INTEGER NOT NULL, "
     "TiltInversionEnabled INTEGER NOT NULL DEFAULT 0, Note TEXT NOT NULL DEFAULT '', "
     "RollPrecision INTEGER NOT NULL DEFAULT 0, "
     "FOREIGN KEY(SiteKey) REFERENCES Sites(SiteKey), "
     "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
     "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
     "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey) ON DELETE CASCADE, "
     "FOREIGN KEY(LocationKey) REFERENCES Geolocation(GeolocationKey))",
     "Create Antenna Alignment Table"},
    {"CREATE TABLE IF NOT EXISTS PathAlignment (PathAlignmentKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "PathKey INTEGER NOT NULL, SectorName TEXT NOT NULL, AntennaPosition TEXT NOT NULL, "
     "AzimuthOffset DOUBLE NOT NULL, PathLocationKey INTEGER NOT NULL, TargetOrientationKey INTEGER NOT NULL, "
     "LocationKey INTEGER NOT NULL, LinuxTimeUTC INTEGER NOT NULL, MeasuredOrientationKey INTEGER NOT NULL, "
     "SiteHeightKey INTEGER NOT NULL, TiltInversionEnabled INTEGER NOT NULL DEFAULT 0, "
     "Note TEXT NOT NULL DEFAULT '', "
     "FOREIGN KEY(PathKey) REFERENCES Paths(PathKey), "
     "FOREIGN KEY(LocationKey) REFERENCES Geolocation(GeolocationKey), "
     "FOREIGN KEY(PathLocationKey) REFERENCES Geolocation(GeolocationKey), "
     "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
     "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
     "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey) ON DELETE CASCADE)",
     "Create Path Alignment Table"},
    {"CREATE TABLE IF NOT EXISTS Preferences (DistanceUnits INTEGER NOT NULL, AzimuthOffset INTEGER NOT NULL, "
     "DateFormat INTEGER NOT NULL, CoordinateFormat INTEGER NOT NULL, DatumFormat INTEGER NOT NULL, "
     "HeightSource INTEGER NOT NULL, AutoShutoffDelay INTEGER NOT NULL, ShowCrosshairs INTEGER NOT NULL, "
     "ShowTarget INTEGER NOT NULL, CameraEnabled INTEGER NOT NULL, BluetoothEnabled INTEGER NOT NULL, "
     "AzimuthThreshold DOUBLE NOT NULL, TiltThreshold DOUBLE NOT NULL, RollThreshold DOUBLE NOT NULL, "
     "AccelerometerXOffset DOUBLE NOT NULL, AccelerometerYOffset DOUBLE NOT NULL, CalibrationDate TEXT NOT NULL, "
     "SerialNumber INTEGER NOT NULL, TimeZone INTEGER NOT NULL, SerialNumberValid INTEGER NOT NULL, "
     "SoundEnabled INTEGER NOT NULL, AccelerometerXGain DOUBLE NOT NULL, DaylightSavingsEnabled INTEGER NOT NULL, "
     "AccelerometerZOffset DOUBLE NOT NULL, AccelerometerZGain DOUBLE NOT NULL, "
     "AccelerometerCalibrated INTEGER NOT NULL, GNSSFileCRC INTEGER NOT NULL DEFAULT 0, "
     "TiltIndicatorEnabled INTEGER NOT NULL DEFAULT 1, RollIndicatorEnabled INTEGER NOT NULL DEFAULT 1, "
     "TiltInversionEnabled INTEGER NOT NULL DEFAULT 0, BluetoothDisplayName TEXT NOT NULL DEFAULT 'Tarvell', "
     "Language INTEGER NOT NULL DEFAULT 0, RollPrecision INTEGER NOT NULL DEFAULT 0, "
     "GeoidFormat INTEGER NOT NULL DEFAULT 0, UserTechId TEXT NOT NULL DEFAULT 'tvl001')",
     "Create Preferences Table"},
    {"CREATE TABLE IF NOT EXISTS SiteScreenContents (SiteIdentifier TEXT NOT NULL, SectorIdentifier TEXT NOT NULL, "
     "AntennaPosition TEXT NOT NULL, TargetTilt DOUBLE NOT NULL, TargetRoll DOUBLE NOT NULL, "
     "TargetAzimuth DOUBLE NOT NULL)",
     "Create Site Screen Contents Table"},
    {"CREATE TABLE IF NOT EXISTS PathScreenContents (PathIdentifier TEXT NOT NULL, TargetLatitude DOUBLE NOT NULL, "
     "TargetLongittude DOUBLE NOT NULL, TargetHeight DOUBLE NOT NULL)",
     "Create Path Screen Contents Table"},
};

// Second file.
const TableDefinition kSecondTables[] = {
    {"CREATE TABLE IF NOT EXISTS PreferencesPathLength (PathLengthThresholdEnabled INTEGER NOT NULL DEFAULT 0, "
     "PathLengthThreshold DOUBLE NOT NULL DEFAULT 1000.0)",
     "Create Preferences with Path Length Table"},
    {"CREATE TABLE IF NOT EXISTS AntennaAlignmentThresholds (AntennaThresholdKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "AntennaAlignmentKey INTEGER NOT NULL, SiteIdentifier INTEGER NOT NULL, AzimuthThreshold DOUBLE, "
     "TiltThreshold DOUBLE, RollThreshold DOUBLE)",
     "Create Antenna Thresholds Table"},
    {"CREATE TABLE IF NOT EXISTS PathAlignmentThresholds (PathThresholdKey INTEGER PRIMARY KEY AUTOINCREMENT, "
     "PathAlignmentKey INTEGER NOT NULL, PathKey INTEGER NOT NULL, AzimuthThreshold DOUBLE, TiltThreshold DOUBLE, "
     "PathLengthThreshold DOUBLE)",
     "Create Path Thresholds Table"},
};
} // namespace

// Only hands both paths to the base class; no file is opened or checked here.
AlignmentDatabaseVersion7::AlignmentDatabaseVersion7(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabase(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion7::~AlignmentDatabaseVersion7() = default;

// Same as the constructor: no tables are checked or created, so the files must already hold this
// layout.
AlignmentDatabaseVersion7* AlignmentDatabaseVersion7::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion7(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion7* AlignmentDatabaseVersion7::Create(QString mainFilePath, QString secondFilePath)
{
    auto* database = new AlignmentDatabaseVersion7(std::move(mainFilePath), std::move(secondFilePath));
    // A failure only logs. The object is returned either way, and CreateTables has already removed
    // any file whose tables failed.
    if (!database->CreateTables())
        qDebug() << "Unable to create database tables";
    return database;
}

// The schema number this class writes; each older version class overrides it with its own.
unsigned AlignmentDatabaseVersion7::Version()
{
    return 7;
}

// Nothing to release: CreateTables closes each connection it opens before it returns.
void AlignmentDatabaseVersion7::Close()
{
}

// The work runs on one connection covering the main file and the attached second file, committed
// once. A threshold deletion inside the work therefore commits or fails together with the
// measurement rows.
bool AlignmentDatabaseVersion7::ChangeMeasurementFiles(const std::function<bool(sqlite3*)>& work, bool logEnd)
{
    return ChangeBothFiles(work, logEnd);
}

// Example: table "Sites" with schema "TemporaryDB." gives named = "CREATE TABLE IF NOT EXISTS
// Sites (" and returns "CREATE TABLE IF NOT EXISTS TemporaryDB.Sites (SiteKey ...". The trailing "
// (" keeps "Path" from matching "PathAlignment". Only main tables are searched, so a second-file
// table or an unknown name yields an empty array. Schema "" returns the stored statement
// unchanged.
QByteArray AlignmentDatabaseVersion7::MainTableStatement(const char* table, const char* schema)
{
    const QByteArray prefix = "CREATE TABLE IF NOT EXISTS ";
    const QByteArray named = prefix + table + " (";
    for (const TableDefinition& definition : kMainTables)
    {
        const QByteArray sql(definition.sql);
        if (sql.startsWith(named))
            return prefix + schema + sql.mid(prefix.size());
    }
    return QByteArray();
}

bool AlignmentDatabaseVersion7::CreateMainTables(sqlite3* connection)
{
    // The version row comes before any other table, so a file that gets no version table gets no
    // other table either.
    if (!InitializeVersionTable(connection))
        return false;
    // Statements run in array order and the loop stops at the first failure; tables created before
    // it stay. Because of IF NOT EXISTS, a rerun on an existing file leaves its tables and rows as
    // they are.
    for (const TableDefinition& table : kMainTables)
    {
        if (!ExecuteNonQueryCommand(connection, table.sql, table.description))
            return false;
    }
    return true;
}

bool AlignmentDatabaseVersion7::CreateSecondTables(sqlite3* connection)
{
    // The second file gets no version table, only the three statements of kSecondTables.
    for (const TableDefinition& table : kSecondTables)
    {
        if (!ExecuteNonQueryCommand(connection, table.sql, table.description))
            return false;
    }
    return true;
}

bool AlignmentDatabaseVersion7::CreateTables()
{
    // The only operation that makes files: both are created here when missing.
    sqlite3* mainConnection = nullptr;
    // If the main file cannot be opened, the function fails at once and the second file is not
    // touched.
    if (!OpenDatabase(MainFilePath(), &mainConnection, false))
        return false;
    const bool mainCreated = CreateMainTables(mainConnection);
    // Closed before the removal below.
    CloseDatabase(mainConnection);
    // A half-built file is removed, so that the next start finds no database and builds
    // it again.
    if (!mainCreated)
        QFile::remove(MainFilePath());

    // The second file is still attempted after a main-file failure. The main result is kept in
    // mainCreated and reported at the end.
    sqlite3* secondConnection = nullptr;
    if (!OpenDatabase(SecondFilePath(), &secondConnection, false))
        return false;
    const bool secondCreated = CreateSecondTables(secondConnection);
    CloseDatabase(secondConnection);
    if (!secondCreated)
    {
        QFile::remove(SecondFilePath());
        // A failed second file always fails the whole call, whatever happened to the main file.
        return false;
    }
    // True only when both files got every table. A main failure followed by a second-file success
    // returns false and keeps the second file.
    return mainCreated;
}

/*
 * Schema version 6 object working on one main file. CreateTables builds a fresh file from the
 * schema history text for Version(), and the Preferences save and restore pick their row layout
 * the same way. Versions 5 down to 2 derive from this class, so they get their own tables and
 * Preferences row through their Version override. Measurement changes run against the main file
 * only. Thresholds are not stored: their reads leave the output untouched, and their saves and
 * deletes succeed without writing. Path saves write eleven columns with a tilt inversion flag and
 * no note.
 */
#include "AlignmentDatabaseVersion6.h"

#include "AlignmentSchemaHistory.h"
#include "IPreferencesModel.h"
#include "PreferencesRow.h"

#include <QDebug>
#include <QFile>

AlignmentDatabaseVersion6::AlignmentDatabaseVersion6(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabaseVersion7(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion6* AlignmentDatabaseVersion6::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion6(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion6* AlignmentDatabaseVersion6::Create(QString mainFilePath, QString secondFilePath)
{
    return CreateWithTables<AlignmentDatabaseVersion6>(std::move(mainFilePath), std::move(secondFilePath));
}

unsigned AlignmentDatabaseVersion6::Version()
{
    return 6;
}

bool AlignmentDatabaseVersion6::CreateTables()
{
    // Indexed by the same counter as Table(table) below, so entry i must describe table i, and the
    // array must keep TableCount entries.
    static const char* const descriptions[AlignmentSchemaHistory::TableCount] = {
        "Create Sites Table",           "Create Path Table",          "Create Orientation Table",
        "Create Geolocation Table",     "Create Height Table",        "Create Antenna Alignment Table",
        "Create Path Alignment Table",  "Create Preferences Table",   "Create Site Screen Contents Table",
        "Create Path Screen Contents Table"};
    sqlite3* opened = nullptr;
    // When the file cannot be opened, nothing is created or removed and the result is false.
    if (!AlignmentDatabase::OpenDatabase(MainFilePath(), &opened, false))
        return false;
    // The version table comes first. If it fails, the loop never runs and the file is removed
    // below.
    bool created = InitializeVersionTable(opened);
    // The loop stops at the first table that fails, so later tables are not attempted.
    for (int table = 0; created && table < AlignmentSchemaHistory::TableCount; ++table)
    {
        // Version() is virtual, so a version 2 object gets version 2's CREATE text for each table
        // here.
        const QByteArray sql =
            AlignmentSchemaHistory::CreationText(AlignmentSchemaHistory::Table(table), Version());
        created = ExecuteNonQueryCommand(opened, sql.constData(), descriptions[table]);
    }
    // Closed on every outcome and before any removal, so the file is no longer held open when it
    // is deleted.
    CloseDatabase(opened);
    // A half-built file is removed, so that no file of an unknown layout remains.
    if (!created)
        QFile::remove(MainFilePath());
    return created;
}

// Every measurement change goes to the main file, and logEnd is passed on unchanged.
bool AlignmentDatabaseVersion6::ChangeMeasurementFiles(const std::function<bool(sqlite3*)>& work, bool logEnd)
{
    return ChangeMainFile(work, logEnd);
}

const char* AlignmentDatabaseVersion6::PathReportQuery()
{
    // Twenty-one columns. Geolocation is joined twice: as g for the measuring position and as c
    // for the path's far end. Rows come back in ascending key order. The path identifier is the
    // only parameter, and the left joins keep rows whose referenced rows are missing.
    return "SELECT a.PathAlignmentKey, p.PathIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffset, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, c.LatitudeDegreesNorth, c.LongitudeDegreesEast, c.ElevationMeters, a.LinuxTimeUTC, "
           "m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees, h.HeightInMeters,h.HeightType, a.TiltInversionEnabled "
           "FROM PathAlignment a INNER JOIN Paths p ON p.PathKey=a.PathKey AND p.PathIdentifier=? LEFT JOIN "
           "Orientation t ON t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON "
           "g.GeolocationKey=a.LocationKey LEFT JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey "
           "LEFT JOIN Geolocation c ON c.GeolocationKey=a.PathLocationKey LEFT JOIN Height h ON "
           "h.HeightKey=a.SiteHeightKey ORDER BY a.PathAlignmentKey";
}

// Version 6 keeps no thresholds, so the output is left exactly as the caller filled it.
void AlignmentDatabaseVersion6::ReadSiteThresholds(qint64, StoredThresholds*)
{
}

void AlignmentDatabaseVersion6::ReadPathThresholds(qint64, StoredThresholds*)
{
}

// Reports success without writing anything. The key pointer is never set here.
bool AlignmentDatabaseVersion6::SaveAntennaAlignmentThresholds(sqlite3*, qint64, qint64*, qint64, double, double,
                                                               double)
{
    return true;
}

bool AlignmentDatabaseVersion6::SavePathAlignmentThresholds(sqlite3*, qint64, qint64*, qint64, float, float, float)
{
    return true;
}

// There is nothing to delete, so this step of a site or path delete never fails.
bool AlignmentDatabaseVersion6::DeleteSiteThresholds(sqlite3*, qint64)
{
    return true;
}

bool AlignmentDatabaseVersion6::DeletePathThresholds(sqlite3*, qint64)
{
    return true;
}

bool AlignmentDatabaseVersion6::DeleteSiteMeasurementThresholds(sqlite3*, qint64, qint64)
{
    return true;
}

bool AlignmentDatabaseVersion6::DeletePathMeasurementThresholds(sqlite3*, qint64, qint64)
{
    return true;
}

bool AlignmentDatabaseVersion6::SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset,
                                                  qint64 farEndLocationKey, qint64 targetOrientationKey,
                                                  qint64 measuredOrientationKey, qint64 positionKey,
                                                  qint64 heightKey, const QDateTime& time, qint64* alignmentKey,
                                                  bool tiltInversion, const QString& /*note*/)
{
    // Null arguments fail before anything is prepared. alignmentKey is set only after a successful
    // insert.
    if (!connection || !alignmentKey)
        return false;
    Statement statement(PrepareStatement(
        connection,
        "INSERT INTO PathAlignment (PathKey, SectorName, AntennaPosition, AzimuthOffset, PathLocationKey, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, "
        "TiltInversionEnabled ) VALUES (?,?,?,?,?,?,?,?,?,?,?) ",
        "Save Path Info"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // A path measurement has no sector or antenna position; "ZZZ" marks both.
    const QString none = QStringLiteral("ZZZ");
    // Placeholder order follows the INSERT columns: the far end's location key is 5 and the
    // measuring position's key is 7. Binding stops at the first failure and returns before
    // stepping, so nothing is written.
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
          Bound(sqlite3_bind_int(s, 10, int(heightKey)), connection, "SQL bind SiteHeightKey failed with ") &&
          Bound(sqlite3_bind_int(s, 11, tiltInversion ? 1 : 0), connection,
                "SQL bind TiltInversionEnabled failed with ")))
        return false;
    // Unlike the antenna insert, a failed step here is logged with SQLite's code and message.
    const int rval = sqlite3_step(s);
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL last step failed with " << rval << ":" << sqlite3_errmsg(connection);
        return false;
    }
    *alignmentKey = sqlite3_last_insert_rowid(connection);
    return true;
}

bool AlignmentDatabaseVersion6::SavePreferences(IPreferencesModel* model)
{
    // A null model fails before the file is opened.
    if (!model)
        return false;
    Connection connection(OpenDatabase(false));
    if (!connection)
        return false;
    // One statement: the row is replaced whole (the language column back to its default)
    // or left as it was.
    const PreferencesRow& row = PreferencesRow::OlderVersion(Version());
    // SaveSql and BindAll come from the row layout for Version(). When binding fails, the
    // statement is never stepped and the stored row is unchanged.
    Statement statement(PrepareStatement(connection.get(), row.SaveSql().constData(), "Save Preferences"));
    if (!statement || !row.BindAll(statement.get(), connection.get(), model))
        return false;
    // No transaction is used: the single step either completes with SQLITE_DONE or the method
    // reports false.
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool AlignmentDatabaseVersion6::RestorePreferences(IPreferencesModel* model)
{
    if (!model)
        return false;
    // Version 1 wrote no messages of its own; from version 3 on the read is a transaction.
    const bool logFailures = Version() >= 2;
    // Example: version 2 logs failures but reads without a transaction, version 1 does neither,
    // and version 3 and later do both.
    const bool inTransaction = Version() >= 3;
    const PreferencesRow& row = PreferencesRow::OlderVersion(Version());
    // Filled inside the block below, where the connection and statement live, and used after both
    // are gone.
    std::vector<PreferencesRow::StoredValue> values;
    {
        Connection connection(OpenDatabase(false));
        if (!connection)
        {
            if (logFailures)
                qDebug() << "Failed to open database in RestorePreferences";
            return false;
        }
        // A failed begin returns false with no message here.
        if (inTransaction && !BeginTransaction(connection.get()))
            return false;
        Statement statement(PrepareStatement(connection.get(), row.RestoreSql().constData(), "Restore preferences"));
        if (!statement)
        {
            if (logFailures)
                qDebug() << "Failed to prepare statement in prefernces statement";
            if (inTransaction)
                RollBack(connection.get());
            return false;
        }
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
        {
            // No row yet (nothing saved) or a file that cannot be read: every setting stays.
            statement.reset();
            if (inTransaction)
                RollBack(connection.get());
            return false;
        }
        // ReadAll copies the row's values out before the statement is released.
        values = row.ReadAll(statement.get());
        // The statement is released before the transaction ends, so none is pending on the
        // connection at that point. EndTransaction's result is ignored, and the values read are
        // applied anyway.
        statement.reset();
        if (inTransaction)
            EndTransaction(connection.get());
    }
    // Applied once the file is closed, so that no observer runs while it is open.
    row.ApplyAll(values, model);
    return true;
}

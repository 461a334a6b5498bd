// Saving measurements: the identifier row, the rows the measurement owns and the
// measurement row in the main file, its thresholds row in the second file, all in one
// transaction, so that a measurement is either wholly stored or not at all and a save
// that reports failure can be repeated without storing the measurement twice.
#include "AlignmentDatabaseVersion7.h"

#include "AntennaAlignmentReportData.h"
#include "IGeolocation.h"
#include "IHeight.h"
#include "IMeasurementOptions.h"
#include "IOrientation.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"
#include "PathAlignmentReportData.h"

#include <QDebug>

namespace
{
// The step of an insert; on success the key of the new row. With logFailure a step that
// fails is logged with SQLite's code and text.
bool Inserted(sqlite3* connection, sqlite3_stmt* statement, qint64* key, bool logFailure = false)
{
    const int rval = sqlite3_step(statement);
    if (rval != SQLITE_DONE)
    {
        if (logFailure)
            qDebug() << "SQL last step failed with " << rval << ":" << sqlite3_errmsg(connection);
        return false;
    }
    *key = sqlite3_last_insert_rowid(connection);
    return true;
}
} // namespace

AntennaAlignmentReportData* AlignmentDatabaseVersion7::SaveAlignmentReportData(ISiteInformation* site,
                                                                               IGeolocation* position,
                                                                               IOrientation* measured,
                                                                               IHeight* height, QDateTime time,
                                                                               IMeasurementOptions* options)
{
    // Without options there are no thresholds to store and no record to make.
    if (!site || !position || !measured || !height || !options)
        return nullptr;
    // Stays 0 until SaveAntennaAlignment succeeds inside the lambda. The lambda captures by
    // reference, so the key it writes is the one read below.
    qint64 alignmentKey = 0;
    // Only the bool returned here decides whether a record is made. The lambda's && chain stops at
    // the first step that fails, and alignmentKey is read only when the result is true.
    const bool saved = ChangeMeasurementFiles([&](sqlite3* connection) {
        return SaveAntennaMeasurement(connection, site, position, measured, height, time, options, &alignmentKey);
    });
    if (!saved)
        return nullptr;
    // The record is given the caller's own pointers and the new row's key as its identifier, not
    // values read back from the stored rows. The object comes from new, so the caller receives a
    // heap object.
    return new AntennaAlignmentReportData(unsigned(alignmentKey), site, position, measured, height, time, options);
}

// Unlike the antenna save, target and height are not checked up front. A null target makes
// SaveOrientation return false and a null height makes SaveHeight return false, so the save itself
// fails before any record is made.
PathAlignmentReportData* AlignmentDatabaseVersion7::SavePathReportData(IPathInformation* path,
                                                                       IGeolocation* position, IOrientation* target,
                                                                       IOrientation* measured, IHeight* height,
                                                                       QDateTime time, IMeasurementOptions* options)
{
    if (!path || !position || !measured || !options)
        return nullptr;
    // Set only by SavePathAlignment inside the lambda, through the by-reference capture.
    qint64 alignmentKey = 0;
    const bool saved = ChangeMeasurementFiles([&](sqlite3* connection) {
        return SavePathMeasurement(connection, path, position, target, measured, height, time, options,
                                   &alignmentKey);
    });
    // A missing target orientation or height has already failed its step above.
    if (!saved || !target || !height)
        return nullptr;
    return new PathAlignmentReportData(unsigned(alignmentKey), path, position, measured, height, target, time,
                                       options);
}

// The identifier, both orientation, position and height rows are inserted first because the
// AntennaAlignment row stores their keys. The thresholds row comes last because it takes
// *alignmentKey, which exists only once the alignment insert has run. Each && stops the chain at
// the first false, so no later insert runs after a failure.
bool AlignmentDatabaseVersion7::SaveAntennaMeasurement(sqlite3* connection, ISiteInformation* site,
                                                       IGeolocation* position, IOrientation* measured,
                                                       IHeight* height, const QDateTime& time,
                                                       IMeasurementOptions* options, qint64* alignmentKey)
{
    // Each key starts at 0 and is written only by its own step. Because the chain stops on the
    // first failure, no step ever reads a key whose step did not succeed.
    qint64 siteKey = 0;
    qint64 targetKey = 0;
    qint64 measuredKey = 0;
    qint64 positionKey = 0;
    qint64 heightKey = 0;
    qint64 thresholdKey = 0;
    // The target orientation comes from the site and the measured one from the caller. Both go
    // into the Orientation table as two separate rows. Roll precision is narrowed to int for the
    // RollPrecision column.
    return SaveSiteIdentifier(connection, site->SiteIdentifier(), &siteKey) &&
           SaveOrientation(connection, site->TargetOrientation(), &targetKey) &&
           SaveOrientation(connection, measured, &measuredKey) &&
           SaveGeolocation(connection, position, &positionKey) && SaveHeight(connection, height, &heightKey) &&
           SaveAntennaAlignment(connection, siteKey, site->SectorIdentifier(), site->AntennaPosition(),
                                options->AzimuthOffsetDegrees(), targetKey, measuredKey, positionKey, heightKey,
                                time, alignmentKey, options->TiltInversionEnabled(), options->Note(),
                                int(options->RollPrecision())) &&
           SaveAntennaAlignmentThresholds(connection, *alignmentKey, &thresholdKey, siteKey,
                                          double(options->AzimuthThreshold()), double(options->TiltThreshold()),
                                          double(options->RollThreshold()));
}

// Differs from the antenna save in three ways. The far end of the path, path->TargetLocation(), is
// stored as its own Geolocation row before the measured position, so each path measurement adds
// two Geolocation rows. There is no roll precision. The thresholds carry a path length in place of
// roll.
bool AlignmentDatabaseVersion7::SavePathMeasurement(sqlite3* connection, IPathInformation* path,
                                                    IGeolocation* position, IOrientation* target,
                                                    IOrientation* measured, IHeight* height, const QDateTime& time,
                                                    IMeasurementOptions* options, qint64* alignmentKey)
{
    qint64 pathKey = 0;
    qint64 farEndKey = 0;
    qint64 targetKey = 0;
    qint64 measuredKey = 0;
    qint64 positionKey = 0;
    qint64 heightKey = 0;
    qint64 thresholdKey = 0;
    // Order matters: pathKey and the five row keys must exist before SavePathAlignment, and
    // *alignmentKey must be set before SavePathAlignmentThresholds reads it.
    return SavePathIdentifier(connection, path->PathIdentifier(), &pathKey) &&
           SaveGeolocation(connection, path->TargetLocation(), &farEndKey) &&
           SaveOrientation(connection, target, &targetKey) && SaveOrientation(connection, measured, &measuredKey) &&
           SaveGeolocation(connection, position, &positionKey) && SaveHeight(connection, height, &heightKey) &&
           SavePathAlignment(connection, pathKey, options->AzimuthOffsetDegrees(), farEndKey, targetKey,
                             measuredKey, positionKey, heightKey, time, alignmentKey,
                             options->TiltInversionEnabled(), options->Note()) &&
           SavePathAlignmentThresholds(connection, *alignmentKey, &thresholdKey, pathKey, options->AzimuthThreshold(),
                                       options->TiltThreshold(), options->PathLengthThreshold());
}

namespace
{
// A statement with a site or path identifier bound as its one parameter; null when it
// cannot be prepared or bound.
AlignmentDatabase::Statement IdentifierStatement(sqlite3* connection, const QString& identifier, const char* sql,
                                                 const char* description)
{
    // A Statement that tests false means PrepareStatement could not prepare the SQL. Callers check
    // it before use.
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection, sql, description));
    // SQLite numbers parameters from 1, and each identifier query has exactly one. On a failed
    // bind the statement is reset to null, so callers see a failed bind the same way as a failed
    // prepare.
    if (statement && !AlignmentDatabase::Bound(AlignmentDatabase::BindText(statement.get(), 1, identifier),
                                               connection, "SQL bind failed with "))
        statement.reset();
    return statement;
}

// Gives three outcomes in *key. If the statement cannot be made or the step fails, it returns
// false and *key is -1. If no row matches, it returns true with *key 0. If a row matches, it
// returns true with that row's key. Example: an identifier stored under key 3 steps to SQLITE_ROW
// and gives 3. An unknown identifier steps to SQLITE_DONE and gives 0.
bool GetIDForIdentifier(sqlite3* connection, const QString& identifier, qint64* key, const char* sql,
                        const char* description)
{
    // A null connection or key returns false before *key is written, so *key then keeps whatever
    // the caller put there.
    if (!connection || !key)
        return false;
    *key = -1;
    // If preparing or binding fails, this returns with *key still -1.
    const AlignmentDatabase::Statement statement(IdentifierStatement(connection, identifier, sql, description));
    if (!statement)
        return false;
    // Only one step is taken, so if several rows matched, the first one SQLite returns supplies
    // the key.
    const int rval = sqlite3_step(statement.get());
    if (rval == SQLITE_ROW)
        *key = sqlite3_column_int64(statement.get(), 0);
    else if (rval == SQLITE_DONE)
        *key = 0;
    else
        return false;
    return true;
}
} // namespace

// Looks up the key of an existing Sites row for this identifier, with the same three outcomes as
// GetIDForIdentifier.
bool AlignmentDatabaseVersion7::GetIDForSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key)
{
    return GetIDForIdentifier(connection, identifier, key, "SELECT  SiteKey  FROM Sites WHERE (SiteIdentifier=?)",
                              "Select SiteKey for Site Identifier");
}

// Looks up the key of an existing Paths row for this identifier, with the same three outcomes as
// GetIDForIdentifier.
bool AlignmentDatabaseVersion7::GetIDForPathIdentifier(sqlite3* connection, const QString& identifier, qint64* key)
{
    return GetIDForIdentifier(connection, identifier, key, "SELECT  PathKey  FROM Paths WHERE (PathIdentifier=?)",
                              "Select PathKey for Path Identifier");
}

namespace
{
// Inserts a single identifier row and sets *key to its new row id. A failed step is not logged
// here.
bool InsertIdentifier(sqlite3* connection, const QString& identifier, qint64* key, const char* sql,
                      const char* description)
{
    const AlignmentDatabase::Statement statement(IdentifierStatement(connection, identifier, sql, description));
    return statement && Inserted(connection, statement.get(), key);
}
} // namespace

// Find or insert. An identifier already in Sites reuses its key, so each identifier has one row
// however many measurements refer to it, and repeating a failed save adds no second Sites row for
// it. Example: an identifier stored under 3 returns true with key 3 and no insert. A new one gets
// key 0 from the lookup and is inserted, and its new row id replaces the 0.
bool AlignmentDatabaseVersion7::SaveSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key)
{
    if (!connection || !key || !GetIDForSiteIdentifier(connection, identifier, key))
        return false;
    // A found key below 1 is treated like no match and leads to an insert.
    if (*key >= 1)
        return true;
    return InsertIdentifier(connection, identifier, key, "INSERT INTO Sites (SiteIdentifier) VALUES (?)",
                            "Insert Site Identifier");
}

// Same find-or-insert rule as SaveSiteIdentifier, applied to the Paths table.
bool AlignmentDatabaseVersion7::SavePathIdentifier(sqlite3* connection, const QString& identifier, qint64* key)
{
    if (!connection || !key || !GetIDForPathIdentifier(connection, identifier, key))
        return false;
    if (*key >= 1)
        return true;
    return InsertIdentifier(connection, identifier, key, "INSERT INTO Paths (PathIdentifier) VALUES (?)",
                            "Insert Path Identifier");
}

// Every call inserts a new Orientation row, so orientations are never shared between measurements
// even when their values match. The float angles are widened to double for binding.
bool AlignmentDatabaseVersion7::SaveOrientation(sqlite3* connection, const IOrientation* orientation, qint64* key)
{
    if (!connection || !orientation || !key)
        return false;
    Statement statement(PrepareStatement(
        connection, "INSERT INTO Orientation (AzimuthDegrees,TiltDegrees,RollDegrees) VALUES (?,?,?)",
        "Insert Orientation"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // A failed bind ends the && chain before Inserted, so the statement is never stepped and *key
    // is not written.
    return Bound(sqlite3_bind_double(s, 1, double(orientation->AzimuthInDegrees())), connection,
                 "SQL bind AzimuthInDegrees failed with ") &&
           Bound(sqlite3_bind_double(s, 2, double(orientation->TiltInDegrees())), connection,
                 "SQL bind TiltInDegrees failed with ") &&
           Bound(sqlite3_bind_double(s, 3, double(orientation->RollInDegrees())), connection,
                 "SQL bind RollInDegrees failed with ") &&
           Inserted(connection, s, key);
}

// Like SaveOrientation, this always inserts a new row rather than looking for an equal one.
bool AlignmentDatabaseVersion7::SaveGeolocation(sqlite3* connection, const IGeolocation* geolocation, qint64* key)
{
    if (!connection || !geolocation || !key)
        return false;
    Statement statement(PrepareStatement(
        connection,
        "INSERT INTO Geolocation (LatitudeDegreesNorth,LongitudeDegreesEast,ElevationMeters) VALUES (?,?,?)",
        "Insert Geolocation"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    return Bound(sqlite3_bind_double(s, 1, geolocation->LatitudeInDegreesNorth()), connection,
                 "SQL bind LatitudeInDegreesNorth failed with ") &&
           Bound(sqlite3_bind_double(s, 2, geolocation->LongitudeInDegreesEast()), connection,
                 "SQL bind LongitudeInDegreesEast failed with ") &&
           Bound(sqlite3_bind_double(s, 3, geolocation->ElevationInMeters()), connection,
                 "SQL bind ElevationInMeters failed with ") &&
           Inserted(connection, s, key);
}

// Stores one value per measurement: that of the active height source, together with the source's
// key.
bool AlignmentDatabaseVersion7::SaveHeight(sqlite3* connection, const IHeight* height, qint64* key)
{
    if (!connection || !height || !key)
        return false;
    Statement statement(
        PrepareStatement(connection, "INSERT INTO Height (HeightInMeters,HeightType) VALUES (?,?)", "Insert Height"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // The active source's value is stored whether or not it is marked valid.
    bool valid = false;
    // The validity flag is filled in by the call but never read.
    const double value = height->ActiveHeightSourceValue(&valid);
    // The source key is stored as an int beside the value, so the row records which source
    // produced the height.
    return Bound(sqlite3_bind_double(s, 1, value), connection, "SQL bind Height Value failed with ") &&
           Bound(sqlite3_bind_int(s, 2, int(height->ActiveHeightSourceKey())), connection,
                 "SQL bind HeightSourceKey failed with ") &&
           Inserted(connection, s, key);
}

// The bind indices follow the column list in the SQL, not this method's parameter order. For
// example, index 6 is LocationKey (positionKey), 7 is LinuxTimeUTC and 8 is
// MeasuredOrientationKey. Adding or moving a column means renumbering every bind after it.
bool AlignmentDatabaseVersion7::SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                                                     const QString& antennaPosition, float azimuthOffset,
                                                     qint64 targetOrientationKey, qint64 measuredOrientationKey,
                                                     qint64 positionKey, qint64 heightKey, const QDateTime& time,
                                                     qint64* alignmentKey, bool tiltInversion, const QString& note,
                                                     int rollPrecision)
{
    if (!connection || !alignmentKey)
        return false;
    Statement statement(PrepareStatement(
        connection,
        "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, "
        "TiltInversionEnabled,Note,RollPrecision) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
        "Insert Antenna Alignment"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // Keys are bound with sqlite3_bind_int after an int(...) cast. The time is bound as the int of
    // QDateToUnixUtc(time), and the tilt inversion flag as 1 or 0.
    return Bound(sqlite3_bind_int(s, 1, int(siteKey)), connection, "SQL bind SiteKey failed with ") &&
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
           Bound(sqlite3_bind_int(s, 9, int(heightKey)), connection, "SQL bind SiteHeightKey failed with ") &&
           Bound(sqlite3_bind_int(s, 10, tiltInversion ? 1 : 0), connection,
                 "SQL bind TiltInversionValue failed with ") &&
           Bound(BindText(s, 11, note), connection, "SQL bind Note failed with ") &&
           Bound(sqlite3_bind_int(s, 12, rollPrecision), connection, "SQL bind RollPrecision failed with ") &&
           Inserted(connection, s, alignmentKey);
}

// Path rows fill the same kind of sector and antenna position columns as antenna rows.
// PathLocationKey holds the far end's Geolocation row and LocationKey the measured position's. The
// bind indices again follow the SQL column list.
bool AlignmentDatabaseVersion7::SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset,
                                                  qint64 farEndLocationKey, qint64 targetOrientationKey,
                                                  qint64 measuredOrientationKey, qint64 positionKey,
                                                  qint64 heightKey, const QDateTime& time, qint64* alignmentKey,
                                                  bool tiltInversion, const QString& note)
{
    if (!connection || !alignmentKey)
        return false;
    Statement statement(PrepareStatement(
        connection,
        "INSERT INTO PathAlignment (PathKey, SectorName, AntennaPosition, AzimuthOffset, PathLocationKey, "
        "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, "
        "TiltInversionEnabled, Note ) VALUES (?,?,?,?,?,?,?,?,?,?,?,?) ",
        "Save Path Info"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // A path measurement has no sector or antenna position; "ZZZ" marks both.
    const QString none = QStringLiteral("ZZZ");
    // Of all the inserts in this chain, only this final step passes true, so its failure is logged
    // with SQLite's code and message.
    return Bound(sqlite3_bind_int(s, 1, int(pathKey)), connection, "SQL bind PathKey failed with ") &&
        Bound(BindText(s, 2, none), connection, "SQL bind SectorName failed with ") &&
        Bound(BindText(s, 3, none), connection, "SQL bind AntennaPosition failed with ") &&
        Bound(sqlite3_bind_double(s, 4, double(azimuthOffset)), connection, "SQL bind AzimuthOffset failed with ") &&
        Bound(sqlite3_bind_int(s, 5, int(farEndLocationKey)), connection,
              "SQL bind PathGeolocationKey failed with ") &&
        Bound(sqlite3_bind_int(s, 6, int(targetOrientationKey)), connection,
              "SQL bind TargetOrientationKey failed with ") &&
        Bound(sqlite3_bind_int(s, 7, int(positionKey)), connection, "SQL bind SiteGeolocationKey failed with ") &&
        Bound(sqlite3_bind_int(s, 8, int(QDateToUnixUtc(time))), connection, "SQL bind LinuxTimeUTC failed with ") &&
        Bound(sqlite3_bind_int(s, 9, int(measuredOrientationKey)), connection,
              "SQL bind MeasuredOrientationKey failed with ") &&
        Bound(sqlite3_bind_int(s, 10, int(heightKey)), connection, "SQL bind SiteHeightKey failed with ") &&
        Bound(sqlite3_bind_int(s, 11, tiltInversion ? 1 : 0), connection,
              "SQL bind TiltInversionEnabled failed with ") &&
        Bound(BindText(s, 12, note), connection, "SQL bind Note failed with ") &&
        Inserted(connection, s, alignmentKey, true);
}

// alignmentKey arrives by value. 0 is refused because it is the value callers set before the
// alignment insert runs, so a thresholds row is never stored against a key the insert did not
// produce.
bool AlignmentDatabaseVersion7::SaveAntennaAlignmentThresholds(sqlite3* connection, qint64 alignmentKey,
                                                               qint64* thresholdKey, qint64 siteKey, double azimuth,
                                                               double tilt, double roll)
{
    if (!connection || alignmentKey == 0 || !thresholdKey)
        return false;
    Statement statement(PrepareStatement(connection,
                                         "INSERT INTO AntennaAlignmentThresholds (AntennaAlignmentKey, SiteIdentifier, "
                                         "AzimuthThreshold, TiltThreshold, RollThreshold) VALUES (?,?,?,?,?)",
                                         "Insert Antenna Alignment Thresholds"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // Index 2 fills the SiteIdentifier column with siteKey, the numeric key from the Sites table.
    return Bound(sqlite3_bind_int(s, 1, int(alignmentKey)), connection, "SQL bind AntennaAlignmentKey failed with ") &&
           Bound(sqlite3_bind_int(s, 2, int(siteKey)), connection, "SQL bind SiteKey failed with ") &&
           Bound(sqlite3_bind_double(s, 3, azimuth), connection, "SQL bind AzimuthThreshold failed with ") &&
           Bound(sqlite3_bind_double(s, 4, tilt), connection, "SQL bind TiltThreshold failed with ") &&
           Bound(sqlite3_bind_double(s, 5, roll), connection, "SQL bind RollThreshold failed with ") &&
           Inserted(connection, s, thresholdKey);
}

// Takes float thresholds and widens each to double at bind time. It stores a path length threshold
// where antenna thresholds store roll, and it logs a failed final step.
bool AlignmentDatabaseVersion7::SavePathAlignmentThresholds(sqlite3* connection, qint64 alignmentKey,
                                                            qint64* thresholdKey, qint64 pathKey, float azimuth,
                                                            float tilt, float pathLength)
{
    if (!connection || alignmentKey == 0 || !thresholdKey)
        return false;
    Statement statement(PrepareStatement(connection,
                                         "INSERT INTO PathAlignmentThresholds (PathAlignmentKey, PathKey, "
                                         "AzimuthThreshold, TiltThreshold, PathLengthThreshold ) VALUES (?,?,?,?,?) ",
                                         "Save Path Threshold Info"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    // Index 1 ties this row to the PathAlignment row just inserted, and index 2 repeats the path's
    // key.
    return Bound(sqlite3_bind_int(s, 1, int(alignmentKey)), connection, "SQL bind PathAlignmentKey failed with ") &&
        Bound(sqlite3_bind_int(s, 2, int(pathKey)), connection, "SQL bind PathKey failed with ") &&
        Bound(sqlite3_bind_double(s, 3, double(azimuth)), connection, "SQL bind AzimuthThreshold failed with ") &&
        Bound(sqlite3_bind_double(s, 4, double(tilt)), connection, "SQL bind TiltThreshold failed with ") &&
        Bound(sqlite3_bind_double(s, 5, double(pathLength)), connection, "SQL bind PathLengthThreshold failed with ") &&
        Inserted(connection, s, thresholdKey, true);
}

// Deleting measurements: the measurement rows with the orientation, position and height
// rows they own, for a whole site or path also its identifier row, and their threshold
// rows in the second file, all in one transaction.
#include "AlignmentDatabaseVersion7.h"

#include <QDebug>

#include <initializer_list>

namespace
{
// How often a deletion steps a statement that keeps failing before it gives up.
constexpr int kDeleteAttempts = 5;

// Steps a deletion past any rows; any result but a row or done fails.
bool StepDeletion(sqlite3_stmt* statement)
{
    // Any rows a step yields are stepped past without being read. There is no retry here, unlike
    // the StepUntilDone calls below, which get kDeleteAttempts; a busy or error result fails at
    // once.
    int rval;
    while ((rval = sqlite3_step(statement)) == SQLITE_ROW)
    {
    }
    return rval == SQLITE_DONE;
}

// Prints the title on one debug line and the keys on the next, each followed by a space. Example:
// {3, 7} prints "3 7 ". qPrintable hands over a plain char string, so the line is printed without
// the quotes qDebug adds to a QString.
void LogKeys(const char* title, const QVector<int>& keys)
{
    qDebug() << title;
    QString line;
    for (int key : keys)
        line += QString::number(key) + QLatin1Char(' ');
    qDebug() << qPrintable(line);
}

// A statement with one key as its one parameter; null when it cannot be prepared or
// bound. The key lookups pass their keys cut to 32 bits, as they have always bound them.
AlignmentDatabase::Statement KeyStatement(sqlite3* connection, const char* sql, const char* description,
                                          sqlite3_int64 key, const char* bindFailure)
{
    // When preparation fails, the null statement is returned and no bind is attempted.
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection, sql, description));
    // Bound judges the bind result with bindFailure as its message. On failure, reset drops the
    // prepared statement so the caller sees a null statement, as it does for a preparation
    // failure.
    if (statement && !AlignmentDatabase::Bound(sqlite3_bind_int64(statement.get(), 1, key), connection, bindFailure))
        statement.reset();
    return statement;
}

// Appends the keys of every row to the lists named for its columns, in column order.
// True when every row was read.
bool AppendRowKeys(sqlite3_stmt* statement, std::initializer_list<QVector<int>*> columnLists)
{
    // Each row adds one key to each list, taken from column 0, 1, 2 and so on. Example: the site
    // query with lists {orientation, orientation, geolocation, height} adds the target and
    // measured orientation keys to the same list, so two rows give four orientation keys. Keys
    // appended before a step error stay in the lists.
    int rval;
    while ((rval = sqlite3_step(statement)) == SQLITE_ROW)
    {
        int column = 0;
        for (QVector<int>* keys : columnLists)
            keys->append(sqlite3_column_int(statement, column++));
    }
    // An error in the middle of the rows returns false even though earlier keys were appended.
    return rval == SQLITE_DONE;
}

// The keys of the current row into the places named for its columns, in column order.
void ReadRowKeys(sqlite3_stmt* statement, std::initializer_list<int*> columnKeys)
{
    // The pointers follow the SELECT column order, starting at column 0. The caller must already
    // have stepped onto a row.
    int column = 0;
    for (int* key : columnKeys)
        *key = sqlite3_column_int(statement, column++);
}

// Deletes every row of `sql` for one owner key.
bool DeleteByOwnerKey(sqlite3* connection, const char* sql, const char* description, qint64 key,
                      const char* bindFailure)
{
    // The statement is released when this function returns; a prepare or bind failure returns
    // false without stepping.
    const AlignmentDatabase::Statement statement(KeyStatement(connection, sql, description, key, bindFailure));
    return statement && StepDeletion(statement.get());
}

// Deletes the row of `sql` for one owner key and one measurement key.
bool DeleteOneMeasurementRow(sqlite3* connection, const char* sql, const char* description, qint64 ownerKey,
                             qint64 measurementKey, const char* ownerBindFailure, const char* keyBindFailure,
                             bool logStepFailure)
{
    // Parameter 1 is the owner key (site or path) and parameter 2 the measurement key, so a row is
    // deleted only when both match.
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection, sql, description));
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
    // A single step. A DELETE that matches nothing still ends with SQLITE_DONE, so a key that is
    // not stored returns true and changes nothing.
    const int rval = sqlite3_step(statement.get());
    if (rval != SQLITE_DONE)
    {
        // The site deletions pass true here and the path deletions false, so only site failures
        // log the step code.
        if (logStepFailure)
            qDebug() << "Failed to execute SQLITE step, code: " << rval;
        return false;
    }
    return true;
}
} // namespace

bool AlignmentDatabaseVersion7::DeleteReportsBySiteAndSector(QString& site, QString& /*sector*/)
{
    // The lambda captures site by reference. This is valid because ChangeMeasurementFiles runs it
    // before returning. Only the site identifier decides which rows go.
    return ChangeMeasurementFiles([&](sqlite3* connection) { return DeleteSiteMeasurements(connection, site); });
}

bool AlignmentDatabaseVersion7::DeleteReportsByPath(QString& path)
{
    return ChangeMeasurementFiles([&](sqlite3* connection) { return DeletePathMeasurements(connection, path); });
}

bool AlignmentDatabaseVersion7::DeleteReportsBySiteAndIndex(QString& site, int index)
{
    // The position counts in the order the site's report shows its measurements.
    qint64 measurementKey = 0;
    // The key is looked up before the change begins. A failed read or an index outside the report
    // returns false, and no transaction is started.
    if (!SiteMeasurementKeyAt(site, index, &measurementKey))
        return false;
    // Of the four deletions, only this one passes true for logEnd.
    return ChangeMeasurementFiles(
        [&](sqlite3* connection) { return DeleteSingleSiteMeasurement(connection, site, measurementKey); }, true);
}

bool AlignmentDatabaseVersion7::DeleteReportsByPathAndIndex(QString& path, int index)
{
    qint64 measurementKey = 0;
    // Same as the site case: the key comes from the path's report order, and nothing is changed
    // when it cannot be found.
    if (!PathMeasurementKeyAt(path, index, &measurementKey))
        return false;
    return ChangeMeasurementFiles(
        [&](sqlite3* connection) { return DeleteSinglePathMeasurement(connection, path, measurementKey); });
}

bool AlignmentDatabaseVersion7::DeleteSiteMeasurements(sqlite3* connection, const QString& site)
{
    qint64 siteKey = 0;
    // When the lookup succeeds with key 0 (identifier not stored), every query below matches no
    // row. The deletion then removes nothing and still returns true.
    if (!GetIDForSiteIdentifier(connection, site, &siteKey))
    {
        qDebug() << "Failed to get key for site";
        return false;
    }
    QVector<int> orientationKeys;
    QVector<int> geolocationKeys;
    QVector<int> heightKeys;
    // The owned row keys must be collected before the AntennaAlignment rows go, because those rows
    // are the only record of which Orientation, Geolocation and Height rows belong to the site.
    if (!GetAllRelatedSiteKeys(connection, siteKey, &orientationKeys, &geolocationKeys, &heightKeys))
    {
        qDebug() << "Failed to retrieve relevant keys for this site";
        return false;
    }
    LogKeys("OrientationKeys: ", orientationKeys);
    LogKeys("GeolocationKeys: ", geolocationKeys);
    LogKeys("HeightKeys: ", heightKeys);

    // Measurement rows first, then the site, then the rows they referred to.
    return DeleteByOwnerKey(connection, "DELETE  FROM AntennaAlignment WHERE SiteKey = ?", "Fetch Report Data for Site",
                            siteKey, "SQL bind SiteKey (site delete) failed with ") &&
           DeleteSiteByKey(connection, &siteKey) &&
           DeleteAssociatedRecordsByKeys(connection, &orientationKeys, &geolocationKeys, &heightKeys) &&
           DeleteSiteThresholds(connection, siteKey);
}

bool AlignmentDatabaseVersion7::DeleteSiteThresholds(sqlite3* connection, qint64 siteKey)
{
    // The threshold table's SiteIdentifier column holds the site key, not the identifier text, so
    // the key is bound here. The table is reached through the same connection as the main file.
    return DeleteByOwnerKey(connection, "DELETE  FROM AntennaAlignmentThresholds WHERE SiteIdentifier = ?",
                            "Fetch Report Thresholds Data for Site", siteKey,
                            "SQL bind SiteKey (site delete) failed with ");
}

bool AlignmentDatabaseVersion7::DeletePathMeasurements(sqlite3* connection, const QString& path)
{
    qint64 pathKey = 0;
    // Unlike the site case, a failed path lookup returns false without logging.
    if (!GetIDForPathIdentifier(connection, path, &pathKey))
        return false;
    QVector<int> orientationKeys;
    QVector<int> geolocationKeys;
    QVector<int> heightKeys;
    if (!GetAllRelatedPathKeys(connection, pathKey, &orientationKeys, &geolocationKeys, &heightKeys))
    {
        qDebug() << "Failed to retrieve relevant keys for this path";
        return false;
    }
    LogKeys("OrientationKeys: ", orientationKeys);
    LogKeys("GeolocationKeys: ", geolocationKeys);
    LogKeys("HeightKeys: ", heightKeys);

    // Path measurement rows go first, then the Paths row. Either failure stops the deletion before
    // any owned row is touched.
    if (!DeleteByOwnerKey(connection, "DELETE  FROM PathAlignment WHERE PathKey = ?", "Fetch Report Data for Site",
                          pathKey, "SQL bind PathKey (path delete) failed with ") ||
        !DeletePathByKey(connection, &pathKey))
        return false;
    if (!DeleteAssociatedRecordsByKeys(connection, &orientationKeys, &geolocationKeys, &heightKeys))
    {
        qDebug() << "Deleting of associated records failed";
        return false;
    }
    // The threshold rows go last, after the main-file rows, inside the same change.
    return DeletePathThresholds(connection, pathKey);
}

bool AlignmentDatabaseVersion7::DeletePathThresholds(sqlite3* connection, qint64 pathKey)
{
    return DeleteByOwnerKey(connection, "DELETE  FROM PathAlignmentThresholds WHERE PathKey = ?",
                            "Fetch Report Data for Site", pathKey, "SQL bind PathKey (path delete) failed with ");
}

bool AlignmentDatabaseVersion7::DeleteSingleSiteMeasurement(sqlite3* connection, const QString& site,
                                                            qint64 measurementKey)
{
    qint64 siteKey = 0;
    if (!GetIDForSiteIdentifier(connection, site, &siteKey))
    {
        qDebug() << "Couldn't get ID for site identifier";
        return false;
    }
    // All four keys are read from the measurement row before it is deleted, for the same reason as
    // in the whole-site deletion.
    int targetKey = 0;
    int measuredKey = 0;
    int locationKey = 0;
    int heightKey = 0;
    if (!GetSingleSiteMeasurementKeys(connection, measurementKey, &targetKey, &measuredKey, &locationKey, &heightKey))
    {
        qDebug() << "Couldn't get keys for site measurement";
        return false;
    }
    // Both the target and the measured orientation are owned by the row. Example: a row with
    // target 12, measured 13, location 5 and height 8 gives orientation {13, 12}, geolocation {5}
    // and height {8}.
    QVector<int> orientationKeys{measuredKey, targetKey};
    QVector<int> geolocationKeys{locationKey};
    QVector<int> heightKeys{heightKey};

    // Both the site key and the measurement key must match for the row to be deleted.
    if (!DeleteOneMeasurementRow(connection, "DELETE  FROM AntennaAlignment WHERE SiteKey = ? AND AntennaAlignmentKey = ?",
                                 "Delete site by and id and index", siteKey, measurementKey, "failed to bind site key",
                                 "failed to bind antenna alignment key", true))
        return false;
    if (!DeleteAssociatedRecordsByKeys(connection, &orientationKeys, &geolocationKeys, &heightKeys))
    {
        qDebug() << "Couldn't delete associated records";
        return false;
    }
    // The site row stays, also when its last measurement goes.
    return DeleteSiteMeasurementThresholds(connection, siteKey, measurementKey);
}

bool AlignmentDatabaseVersion7::DeleteSiteMeasurementThresholds(sqlite3* connection, qint64 siteKey,
                                                                qint64 measurementKey)
{
    // Keyed like the measurement row: the site key in SiteIdentifier and the measurement key in
    // AntennaAlignmentKey.
    return DeleteOneMeasurementRow(
        connection, "DELETE  FROM AntennaAlignmentThresholds WHERE SiteIdentifier = ? AND AntennaAlignmentKey = ?",
        "Delete site thresholds by and id and index", siteKey, measurementKey, "failed to bind site key",
        "failed to bind antenna alignment key", true);
}

bool AlignmentDatabaseVersion7::DeleteSinglePathMeasurement(sqlite3* connection, const QString& path,
                                                            qint64 measurementKey)
{
    qint64 pathKey = 0;
    // Path lookup and key failures return false silently; the later steps are chained so the first
    // failure stops the rest.
    if (!GetIDForPathIdentifier(connection, path, &pathKey))
        return false;
    int targetKey = 0;
    int measuredKey = 0;
    int farEndKey = 0;
    int locationKey = 0;
    int heightKey = 0;
    if (!GetSinglePathMeasurementKeys(connection, measurementKey, &targetKey, &measuredKey, &farEndKey, &locationKey,
                                      &heightKey))
        return false;
    QVector<int> orientationKeys{targetKey, measuredKey};
    // A path measurement owns two positions, the far end and its own, so both go into the
    // geolocation list.
    QVector<int> geolocationKeys{farEndKey, locationKey};
    QVector<int> heightKeys{heightKey};

    return DeleteOneMeasurementRow(connection, "DELETE  FROM PathAlignment WHERE PathKey = ? AND PathAlignmentKey = ?",
                                   "Delete path by id and index", pathKey, measurementKey, "failed to bind path key",
                                   "Failed to bind path report key", false) &&
           DeleteAssociatedRecordsByKeys(connection, &orientationKeys, &geolocationKeys, &heightKeys) &&
           DeletePathMeasurementThresholds(connection, pathKey, measurementKey);
}

bool AlignmentDatabaseVersion7::DeletePathMeasurementThresholds(sqlite3* connection, qint64 pathKey,
                                                                qint64 measurementKey)
{
    // Deletes the one threshold row holding both the path key and the measurement key; if none
    // matches, the step still returns true.
    return DeleteOneMeasurementRow(connection,
                                   "DELETE  FROM PathAlignmentThresholds WHERE PathKey = ? AND PathAlignmentKey = ?",
                                   "Delete path by id and index", pathKey, measurementKey, "failed to bind path key",
                                   "Failed to bind path report key", false);
}

bool AlignmentDatabaseVersion7::GetAllRelatedSiteKeys(sqlite3* connection, qint64 siteKey,
                                                      QVector<int>* orientationKeys, QVector<int>* geolocationKeys,
                                                      QVector<int>* heightKeys)
{
    // A null connection or list fails before any query runs. The site version is the only key
    // lookup that logs this case.
    if (!connection || !orientationKeys || !geolocationKeys || !heightKeys)
    {
        qDebug() << "Null vector passed in for key site key retrieval";
        return false;
    }
    // The int cast keeps only the low 32 bits of the key before it is bound. A site with no
    // measurements yields no rows, leaves the lists unchanged and returns true.
    const Statement statement(KeyStatement(connection,
                                          "SELECT TargetOrientationKey, MeasuredOrientationKey, LocationKey, "
                                          "SiteHeightKey FROM AntennaAlignment WHERE SiteKey=?",
                                          "Fetch Keys For Site", int(siteKey), "SQL bind failed with "));
    if (!statement)
        return false;
    // Column mapping: target and measured go to orientations, LocationKey to geolocations, and
    // SiteHeightKey to heights.
    return AppendRowKeys(statement.get(), {orientationKeys, orientationKeys, geolocationKeys, heightKeys});
}

bool AlignmentDatabaseVersion7::GetAllRelatedPathKeys(sqlite3* connection, qint64 pathKey,
                                                      QVector<int>* orientationKeys, QVector<int>* geolocationKeys,
                                                      QVector<int>* heightKeys)
{
    if (!connection || !orientationKeys || !geolocationKeys || !heightKeys)
        return false;
    qDebug() << "Finding relevant path keys...";
    const Statement statement(KeyStatement(connection,
                                          "SELECT TargetOrientationKey, MeasuredOrientationKey, PathLocationKey, "
                                          "LocationKey, SiteHeightKey FROM PathAlignment WHERE PathKey=?",
                                          "Fetch Keys For Path", int(pathKey), "SQL bind failed with "));
    if (!statement)
        return false;
    // Five columns per row: two orientation keys, then PathLocationKey and LocationKey both into
    // the geolocation list, then the height key.
    return AppendRowKeys(statement.get(),
                         {orientationKeys, orientationKeys, geolocationKeys, geolocationKeys, heightKeys});
}

bool AlignmentDatabaseVersion7::GetSingleSiteMeasurementKeys(sqlite3* connection, qint64 alignmentKey,
                                                             int* targetOrientationKey, int* measuredOrientationKey,
                                                             int* locationKey, int* heightKey)
{
    if (!connection || !targetOrientationKey || !measuredOrientationKey || !locationKey || !heightKey)
        return false;
    const Statement statement(KeyStatement(connection,
                                          "SELECT TargetOrientationKey, MeasuredOrientationKey, LocationKey, "
                                          "SiteHeightKey FROM AntennaAlignment WHERE AntennaAlignmentKey=?",
                                          "Fetch Keys For Site", int(alignmentKey), "SQL bind failed with "));
    if (!statement)
        return false;
    // Only the first row is read. An unknown key yields no row and returns false, leaving the
    // outputs as the caller set them.
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return false;
    ReadRowKeys(statement.get(), {targetOrientationKey, measuredOrientationKey, locationKey, heightKey});
    return true;
}

bool AlignmentDatabaseVersion7::GetSinglePathMeasurementKeys(sqlite3* connection, qint64 alignmentKey,
                                                             int* targetOrientationKey, int* measuredOrientationKey,
                                                             int* farEndLocationKey, int* locationKey, int* heightKey)
{
    if (!connection || !targetOrientationKey || !measuredOrientationKey || !farEndLocationKey || !locationKey ||
        !heightKey)
        return false;
    qDebug() << "Finding keys for a specific path measurement";
    const Statement statement(KeyStatement(connection,
                                          "SELECT TargetOrientationKey, MeasuredOrientationKey, PathLocationKey, "
                                          "LocationKey, SiteHeightKey FROM PathAlignment WHERE PathAlignmentKey=?",
                                          "Fetch Keys For Path", int(alignmentKey), "SQL bind failed with "));
    if (!statement)
        return false;
    const int rval = sqlite3_step(statement.get());
    // The raw step code is logged before it is checked, so a missing row shows as the code for
    // SQLITE_DONE.
    qDebug() << "Sqlite step rval: " << rval;
    if (rval != SQLITE_ROW)
        return false;
    ReadRowKeys(statement.get(),
                {targetOrientationKey, measuredOrientationKey, farEndLocationKey, locationKey, heightKey});
    return true;
}

bool AlignmentDatabaseVersion7::DeleteSiteByKey(sqlite3* connection, qint64* key)
{
    if (!connection || !key)
        return false;
    const Statement statement(KeyStatement(connection, "DELETE  FROM Sites WHERE SiteKey = ?", "Delete site", *key,
                                           "SQL bind SiteKey (key delete) failed with "));
    // Unlike the measurement deletions, this step is given kDeleteAttempts tries through
    // StepUntilDone.
    return statement && StepUntilDone(statement.get(), kDeleteAttempts);
}

bool AlignmentDatabaseVersion7::DeletePathByKey(sqlite3* connection, qint64* key)
{
    if (!connection || !key)
        return false;
    const Statement statement(KeyStatement(connection, "DELETE  FROM Paths WHERE PathKey = ?", "Delete site", *key,
                                           "SQL bind PathKey (key delete) failed with "));
    return statement && StepUntilDone(statement.get(), kDeleteAttempts);
}

bool AlignmentDatabaseVersion7::GenericBatchKeyDelete(sqlite3* connection, QVector<int>* keys, const char* table,
                                                      const char* column)
{
    if (!connection || !keys || !table || !column)
        return false;
    // An empty list succeeds without preparing anything.
    if (keys->isEmpty())
        return true;
    // The table and column names are spliced into the statement text; only the key is bound. The
    // callers here pass only the fixed names from DeleteAssociatedRecordsByKeys.
    const QByteArray sql = QByteArray("DELETE FROM ") + table + " WHERE " + column + "=?";
    // One statement serves every key of the batch.
    Statement statement(PrepareStatement(connection, sql.constData(), "Generic record delete"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    for (int key : *keys)
    {
        // Resetting lets the one prepared statement run again for the next key; on the first pass,
        // the statement has not yet run. Example: {13, 12} runs the delete twice. A duplicate
        // key's second run matches nothing and still succeeds.
        sqlite3_reset(s);
        if (sqlite3_bind_int64(s, 1, key) != SQLITE_OK)
        {
            qDebug() << "SQL bind " << column << " in table " << table;
            return false;
        }
        if (!StepUntilDone(s, kDeleteAttempts))
            return false;
    }
    return true;
}

bool AlignmentDatabaseVersion7::DeleteAssociatedRecordsByKeys(sqlite3* connection, QVector<int>* orientationKeys,
                                                              QVector<int>* geolocationKeys, QVector<int>* heightKeys)
{
    if (!connection || !orientationKeys || !geolocationKeys || !heightKeys)
    {
        qDebug() << "Null vector passed in for record deletion";
        return false;
    }
    // Orientations go first, then geolocations, then heights. The first failure stops the rest;
    // rows already deleted stay deleted unless the enclosing change rolls back.
    if (!GenericBatchKeyDelete(connection, orientationKeys, "Orientation", "OrientationKey"))
    {
        qDebug() << "Failed to delete orientation keys";
        return false;
    }
    if (!GenericBatchKeyDelete(connection, geolocationKeys, "Geolocation", "GeolocationKey"))
    {
        qDebug() << "Failed to delete geolocation keys";
        return false;
    }
    if (!GenericBatchKeyDelete(connection, heightKeys, "Height", "HeightKey"))
    {
        qDebug() << "Failed to delete height keys";
        return false;
    }
    return true;
}

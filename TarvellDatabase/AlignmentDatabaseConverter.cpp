/*
 * Rebuilds an alignment main file in a target schema version. A temporary database is attached
 * beside it, each table is created there in its target form and the rows are copied across, and
 * then the temporary file replaces the main file. A Procedure given at construction supplies the
 * target version, the ordered table steps, and flags for logging and for pruning rows that nothing
 * refers to. Convert drives the run: RunSteps does all the work on one connection with the
 * temporary file attached as TemporaryDB, and the swap happens only when every step and check
 * passed. On any failure the temporary file and its journals are deleted and the main file stays
 * as it was.
 */
#include "AlignmentDatabaseConverter.h"

#include "AlignmentDatabase.h"
#include "Latin1TextRepair.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// TemporaryPath places this name in the main file's folder. Any leftover file of this name is
// removed at the start of each conversion.
const char* const AlignmentDatabaseConverter::TemporaryFileName = "TemporaryDB.sqlite";

namespace
{
using Table = AlignmentSchemaHistory::Table;

// The name each table step is logged under when it fails.
const char* StepName(Table table)
{
    // Indexed by Table, so the entries must follow the enum order, and the table value must lie in
    // 0..TableCount-1.
    static const char* const names[AlignmentSchemaHistory::TableCount] = {
        "UpdateSitesTable",        "UpdatePathsTable",           "UpdateOrientationTable",
        "UpdateGeolocationTable",  "UpdateHeightTable",          "UpdateAntennaAlignmentTabble",
        "UpdatePathAlignmentTable", "UpdatePreferencesTable",    "UpdateSiteScreenContentsTable",
        "UpdatePathScreenContentsTable"};
    return names[table];
}

// The descriptions of a table's creation and copy in the log.
const char* StepTitle(Table table)
{
    // Titles use the same Table order as the names above. Copied builds the log descriptions from
    // them, such as "Create Height Table".
    static const char* const titles[AlignmentSchemaHistory::TableCount] = {
        "Sites",       "Paths",          "Orientation",         "Geolocation",
        "Height",      "Antenna Alignment", "Path Alignment",   "Preferences",
        "Site Scren Contents", "Path Screen Contents"};
    return titles[table];
}

// Only these two tables log an extra line. Null is returned for the others, and Execute then
// prints nothing extra.
const char* CreateFailureLine(Table table)
{
    if (table == AlignmentSchemaHistory::Sites)
        return "Unable to create new sites table";
    if (table == AlignmentSchemaHistory::PathAlignment)
        return "Unable to create new paths table";
    return nullptr;
}

const char* CopyFailureLine(Table table)
{
    if (table == AlignmentSchemaHistory::PathAlignment)
        return "Unable to copy paths table contents";
    if (table == AlignmentSchemaHistory::Height)
        return "Unable to copy height data";
    return nullptr;
}

// Makes what was written to a file or a folder durable before the next step relies on it.
bool SyncPath(const QString& path, bool folder)
{
    // O_DIRECTORY makes the open fail if a folder path is not a folder. Syncing a folder makes a
    // rename inside it durable. The result is false when either the open or the fsync fails.
    const int descriptor = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}
} // namespace

AlignmentDatabaseConverter::AlignmentDatabaseConverter(Procedure procedure)
    : m_procedure(std::move(procedure))
{
}

// Builds the create and copy statements for one table. SELECT * pairs columns by position, so the
// created table must have the old table's columns in the same number and order. Example for
// Height: the copy is described as "Copy Height Table", and a failure also logs "Unable to copy
// height data".
AlignmentDatabaseConverter::TableStep AlignmentDatabaseConverter::Copied(Table table, const QByteArray& columns,
                                                                         const QByteArray& foreignKeys)
{
    const QByteArray title = StepTitle(table);
    const QByteArray name = AlignmentSchemaHistory::Name(table);
    TableStep step;
    step.table = table;
    step.create = {AlignmentSchemaHistory::CreateStatement("TemporaryDB.", table, columns, foreignKeys),
                   "Create " + title + " Table", CreateFailureLine(table)};
    step.copy = {"INSERT INTO TemporaryDB." + name + " SELECT * FROM main." + name, "Copy " + title + " Table",
                 CopyFailureLine(table)};
    return step;
}

// Recreates the table exactly as it was in oldVersion, so the rows copy across one to one.
AlignmentDatabaseConverter::TableStep AlignmentDatabaseConverter::CopiedAsVersion(Table table, unsigned oldVersion)
{
    return Copied(table, AlignmentSchemaHistory::Columns(table, oldVersion),
                  AlignmentSchemaHistory::ForeignKeys(table, oldVersion));
}

QByteArray AlignmentDatabaseConverter::ConvertersPathKeys()
{
    // Foreign keys of the path-alignment table in this layout: the path, two geolocations, two
    // orientations and a height.
    return "FOREIGN KEY(PathKey) REFERENCES Paths(PathKey), "
           "FOREIGN KEY(LocationKey) REFERENCES Geolocation(GeolocationKey), "
           "FOREIGN KEY(PathLocationKey) REFERENCES Geolocation(GeolocationKey), "
           "FOREIGN KEY(TargetOrientationKey) REFERENCES Orientation(OrientationKey), "
           "FOREIGN KEY(MeasuredOrientationKey) REFERENCES Orientation(OrientationKey), "
           "FOREIGN KEY(SiteHeightKey) REFERENCES Height(HeightKey)";
}

AlignmentDatabaseConverter::TableStep AlignmentDatabaseConverter::ConvertersPathAlignment()
{
    // The column list of version 2 with one further NOT NULL integer column appended at the end.
    return Copied(AlignmentSchemaHistory::PathAlignment,
                  AlignmentSchemaHistory::Columns(AlignmentSchemaHistory::PathAlignment, 2) +
                      ", TiltInversionEnabled INTEGER NOT NULL",
                  ConvertersPathKeys());
}

// One step per table in Table order, each keeping the table's oldVersion form. Foreign keys are on
// for the connection, so rows can be copied only after the rows they refer to; the steps run in
// this vector's order.
std::vector<AlignmentDatabaseConverter::TableStep> AlignmentDatabaseConverter::TablesAsVersion(unsigned oldVersion)
{
    std::vector<TableStep> tables;
    for (int table = 0; table < AlignmentSchemaHistory::TableCount; ++table)
        tables.push_back(CopiedAsVersion(Table(table), oldVersion));
    return tables;
}

bool AlignmentDatabaseConverter::AfterTableStep(sqlite3*, Table)
{
    // The default adds nothing between table steps and never stops the run.
    return true;
}

bool AlignmentDatabaseConverter::RenameFile(const QString& from, const QString& to)
{
    // On POSIX, rename replaces an existing target in one step, which the swap relies on.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool AlignmentDatabaseConverter::Execute(sqlite3* connection, const StepStatement& statement)
{
    if (AlignmentDatabase::ExecuteNonQueryCommand(connection, statement.sql.constData(),
                                                  statement.description.constData()))
        return true;
    if (statement.failureLine)
        qDebug() << statement.failureLine;
    return false;
}

QString AlignmentDatabaseConverter::TemporaryPath(const QString& mainFilePath)
{
    // Keeping the temporary file in the main file's folder keeps the rename within one file
    // system; a rename across file systems fails.
    return QFileInfo(mainFilePath).dir().filePath(QString::fromLatin1(TemporaryFileName));
}

// The main file is opened read-write but never created. mainFilePath is a non-const reference, but
// this method only reads it.
bool AlignmentDatabaseConverter::Convert(QString& mainFilePath)
{
    const QString temporaryPath = TemporaryPath(mainFilePath);
    sqlite3* opened = nullptr;
    // The main file must be there: an empty file made in its place would be taken for it.
    if (!AlignmentDatabase::OpenExistingDatabase(mainFilePath, &opened, false))
    {
        if (m_procedure.logsOpenFailure)
            qDebug() << "Failed database open? full path: " << mainFilePath;
        return false;
    }
    bool success = RunSteps(opened, temporaryPath);
    // Closed before the swap, so no handle remains open on the old file when its name is taken
    // over.
    AlignmentDatabase::CloseDatabase(opened);
    if (success)
        success = SwapDatabaseFiles(temporaryPath, mainFilePath);
    if (!success)
    {
        if (m_procedure.logsDiscard)
            qDebug() << "Success false, deleting temp database";
        // This also runs after a failed swap, so no half-used temporary file stays behind.
        DeleteTemporaryDatabase(temporaryPath);
    }
    return success;
}

// Stops at the first failing step and names it in the log when the procedure asks for that.
// Everything written so far lives only in the attached temporary file.
bool AlignmentDatabaseConverter::RunSteps(sqlite3* connection, const QString& temporaryPath)
{
    const auto failed = [this](const char* step) {
        if (m_procedure.logsFailedStep)
            qDebug().noquote() << QStringLiteral("Aborting conversion, %1 failed").arg(QLatin1String(step));
        return false;
    };
    if (!CreateTemporaryDatabase(temporaryPath))
        return failed("CreateTemporaryDatabase");
    // Attached once for the whole conversion; detached with the connection's close.
    if (!AttachTemporaryDatabase(connection, temporaryPath))
        return failed("CreateTemporaryDatabase");
    if (!UpdateVersion(connection))
        return failed("UpdateVersion");
    // Tables are processed in the procedure's order, and AfterTableStep runs after each table.
    for (const TableStep& step : m_procedure.tables)
    {
        if (!UpdateTable(connection, step) || !AfterTableStep(connection, step.table))
            return failed(StepName(step.table));
    }
    // The text repair runs after all copies, so it works on the new tables.
    if (!RewriteLatin1Texts(connection))
        return failed("RewriteLatin1Texts");
    if (m_procedure.removesUnusedRows && !DeleteUnusedRecords(connection))
        return failed("DeleteUnusedRecords");
    // Key counters are carried after copying and pruning, so they see the final rows.
    if (!CarrySequenceCounters(connection))
        return failed("CarrySequenceCounters");
    // The checks come last, so they judge the file exactly as it will be swapped in.
    if (!PerformIntegrityCheck(connection))
    {
        qDebug() << "Integrity check failed";
        return false;
    }
    if (!PerformForeignKeyCheck(connection))
    {
        qDebug() << "Foreign key check failed";
        return false;
    }
    return true;
}

bool AlignmentDatabaseConverter::CreateTemporaryDatabase(const QString& temporaryPath)
{
    // What an interrupted run left behind goes first: a journal beside a new empty file
    // would be played back into it.
    for (const char* suffix : {"-journal", "-wal", "-shm", ""})
    {
        const QString path = temporaryPath + QLatin1String(suffix);
        if (QFileInfo::exists(path) && !QFile::remove(path))
        {
            qDebug() << "Unable to remove the leftover" << path;
            return false;
        }
    }
    // Creating and closing leaves an empty database file. ATTACH then opens it on a connection
    // that was opened without the create flag.
    sqlite3* created = nullptr;
    if (!AlignmentDatabase::OpenDatabase(temporaryPath, &created, false))
        return false;
    AlignmentDatabase::CloseDatabase(created);
    return true;
}

void AlignmentDatabaseConverter::DeleteTemporaryDatabase(const QString& temporaryPath)
{
    // The file itself goes first here, then its journals. A failed remove is ignored.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    {
        const QString path = temporaryPath + QLatin1String(suffix);
        if (QFileInfo::exists(path))
            QFile::remove(path);
    }
}

bool AlignmentDatabaseConverter::AttachTemporaryDatabase(sqlite3* connection, const QString& temporaryPath)
{
    AlignmentDatabase::Statement statement(
        AlignmentDatabase::PrepareStatement(connection, "ATTACH DATABASE ? as TemporaryDB", "Attach temporary db"));
    if (!statement)
        return false;
    const QByteArray fileName = QFile::encodeName(temporaryPath);
    // A failed bind short-circuits the step, and both failures share one log line.
    if (sqlite3_bind_text(statement.get(), 1, fileName.constData(), fileName.size(), SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step(statement.get()) != SQLITE_DONE)
    {
        qDebug() << "SQL Attach temporary db failed with " << sqlite3_errmsg(connection);
        return false;
    }
    // The temporary file is thrown away after any failure: its statements need neither a
    // journal on disk nor a sync each. The one sync that counts comes before the swap.
    return AlignmentDatabase::ExecuteNonQueryCommand(connection, "PRAGMA TemporaryDB.journal_mode = MEMORY",
                                                     "Temporary db journal") &&
           AlignmentDatabase::ExecuteNonQueryCommand(connection, "PRAGMA TemporaryDB.synchronous = OFF",
                                                     "Temporary db synchronous");
}

// The temporary file gets its own Version row holding targetVersion; Version is not among the
// table steps.
bool AlignmentDatabaseConverter::UpdateVersion(sqlite3* connection)
{
    if (!AlignmentDatabase::ExecuteNonQueryCommand(
            connection, "CREATE TABLE IF NOT EXISTS TemporaryDB.Version ( VersionNumber INTEGER NOT NULL)",
            "Create Copy Version Table"))
    {
        qDebug() << "Unable to create new version table";
        return false;
    }
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(
        connection, "INSERT OR REPLACE INTO TemporaryDB.Version (RowID,VersionNumber) values (1,?)", "Insert Version"));
    return statement && sqlite3_bind_int(statement.get(), 1, int(m_procedure.targetVersion)) == SQLITE_OK &&
           sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool AlignmentDatabaseConverter::UpdateTable(sqlite3* connection, const TableStep& step)
{
    // Runs create, then copy, then each afterCopy statement in order, and stops at the first one
    // that fails.
    if (!Execute(connection, step.create) || !Execute(connection, step.copy))
        return false;
    for (const StepStatement& statement : step.afterCopy)
    {
        if (!Execute(connection, statement))
            return false;
    }
    return true;
}

bool AlignmentDatabaseConverter::RewriteLatin1Texts(sqlite3* connection)
{
    int rewritten = 0;
    // Rewrites texts in the TemporaryDB schema only. The count of rewritten texts is not used.
    return Latin1TextRepair::Rewrite(connection, "TemporaryDB", &rewritten);
}

namespace
{
// Every key the query's rows give, column by column, into the sets named for the columns.
bool CollectKeys(sqlite3* connection, const char* sql, const char* description,
                 std::initializer_list<QSet<qint64>*> columnSets, const char* failureLine)
{
    // Sets are paired with result columns by position, and one set can appear for several columns
    // to merge them. Example: a row (7, 3, 9, 2, 5) with sets {O, G, O, H, S} puts 7 and 9 into O.
    // A NULL column reads as 0.
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection, sql, description));
    if (!statement)
    {
        qDebug() << failureLine;
        return false;
    }
    int rval;
    while ((rval = sqlite3_step(statement.get())) == SQLITE_ROW)
    {
        int column = 0;
        for (QSet<qint64>* keys : columnSets)
            keys->insert(sqlite3_column_int64(statement.get(), column++));
    }
    // A step error ends the loop and gives false without a log line.
    return rval == SQLITE_DONE;
}
} // namespace

bool AlignmentDatabaseConverter::DeleteUnusedRecords(sqlite3* connection)
{
    QSet<qint64> orientationKeys;
    QSet<qint64> geolocationKeys;
    QSet<qint64> heightKeys;
    QSet<qint64> siteKeys;
    QSet<qint64> pathKeys;
    if (!CollectKeys(connection,
                     "SELECT TargetOrientationKey, LocationKey, MeasuredOrientationKey, SiteHeightKey, SiteKey FROM "
                     "TemporaryDB.AntennaAlignment",
                     "Get site keys", {&orientationKeys, &geolocationKeys, &orientationKeys, &heightKeys, &siteKeys},
                     "SQlite site keys statement creation failed") ||
        !CollectKeys(connection,
                     "SELECT  TargetOrientationKey, LocationKey, MeasuredOrientationKey, PathLocationKey, SiteHeightKey, "
                     "PathKey FROM TemporaryDB.PathAlignment",
                     "Get path keys",
                     {&orientationKeys, &geolocationKeys, &orientationKeys, &geolocationKeys, &heightKeys, &pathKeys},
                     "SQLite statement creation failed"))
        return false;

    // Only rows that nothing refers to go, so no reference can break; with the foreign
    // keys off each delete skips the scan of every referring column, and the check at the
    // end confirms the file. One transaction for all of them.
    if (!AlignmentDatabase::ExecuteNonQueryCommand(connection, "PRAGMA foreign_keys = OFF", "Foreign keys off"))
        return false;
    bool removed = AlignmentDatabase::BeginTransaction(connection);
    removed = removed &&
              DeleteUnusedRows(connection, "Orientation", "OrientationKey", orientationKeys,
                               "Unused orientation keys vector length: ") &&
              DeleteUnusedRows(connection, "Geolocation", "GeolocationKey", geolocationKeys,
                               "Unused geolocation keys vector length: ") &&
              DeleteUnusedRows(connection, "Height", "HeightKey", heightKeys, "Unused height record count: ") &&
              DeleteUnusedRows(connection, "Sites", "SiteKey", siteKeys, "Unused site record count: ") &&
              DeleteUnusedRows(connection, "Paths", "PathKey", pathKeys, "Unused path record count: ");
    if (removed)
        removed = AlignmentDatabase::EndTransaction(connection);
    if (!removed)
    {
        qDebug() << "Failed to delete a record, aborting";
        AlignmentDatabase::RollBack(connection);
    }
    // Switched back on even after a failure, so the connection always leaves this step with
    // enforcement on.
    const bool keysOn =
        AlignmentDatabase::ExecuteNonQueryCommand(connection, "PRAGMA foreign_keys = ON", "Foreign keys on");
    return removed && keysOn;
}

// All keys are read and that statement is finalized before any delete, so no row is deleted while
// the same table is being scanned. Example: keys 1, 2, 3, 4 with used {2, 4} log a count of 2 and
// delete rows 1 and 3.
bool AlignmentDatabaseConverter::DeleteUnusedRows(sqlite3* connection, const char* table, const char* keyColumn,
                                                  const QSet<qint64>& usedKeys, const char* countMessage)
{
    const QByteArray select = QByteArray("SELECT ") + keyColumn + " FROM TemporaryDB." + table;
    AlignmentDatabase::Statement keys(AlignmentDatabase::PrepareStatement(connection, select.constData(), "Get keys"));
    if (!keys)
        return false;
    QVector<qint64> unused;
    int rval;
    while ((rval = sqlite3_step(keys.get())) == SQLITE_ROW)
    {
        const qint64 key = sqlite3_column_int64(keys.get(), 0);
        if (!usedKeys.contains(key))
            unused.append(key);
    }
    if (rval != SQLITE_DONE)
        return false;
    keys.reset();
    qDebug() << countMessage << unused.size();
    if (unused.isEmpty())
        return true;

    const QByteArray sql = QByteArray("DELETE FROM TemporaryDB.") + table + " WHERE " + keyColumn + "=?";
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection, sql.constData(),
                                                                               "Unused key delete"));
    if (!statement)
        return false;
    for (qint64 key : unused)
    {
        // The reset before each bind lets the statement run again. On the first pass it is
        // harmless.
        sqlite3_reset(statement.get());
        if (sqlite3_bind_int64(statement.get(), 1, key) != SQLITE_OK ||
            sqlite3_step(statement.get()) != SQLITE_DONE)
        {
            qDebug() << "SQL delete of unused" << table << "row" << key << "failed with"
                     << sqlite3_errmsg(connection);
            return false;
        }
    }
    return true;
}

bool AlignmentDatabaseConverter::CarrySequenceCounters(sqlite3* connection)
{
    // A key once given is never given again: photographs and report files are named
    // after it. A copied table's counter stands at its highest copied key; where the old
    // file had counted further (its last rows deleted), the old count is carried.
    AlignmentDatabase::Statement present(AlignmentDatabase::PrepareStatement(
        connection, "SELECT 1 FROM main.sqlite_master WHERE name='sqlite_sequence'", "Find key counters"));
    if (!present)
        return false;
    // SQLite keeps sqlite_sequence only for tables declared with AUTOINCREMENT, so SQLITE_DONE (no
    // such table in the main file) means there is nothing to carry.
    const int rval = sqlite3_step(present.get());
    present.reset();
    if (rval == SQLITE_DONE)
        return true;
    if (rval != SQLITE_ROW)
        return false;
    // Example: the old counter for a table is 120 and the copied rows top out at 100, so the new
    // counter is raised to 120. A table with no old counter compares against NULL and is left
    // alone. A table that is empty in the new file has no counter row, so the insert gives it the
    // old one.
    return AlignmentDatabase::ExecuteNonQueryCommand(
               connection,
               "UPDATE TemporaryDB.sqlite_sequence SET seq = (SELECT o.seq FROM main.sqlite_sequence o WHERE "
               "o.name = TemporaryDB.sqlite_sequence.name) WHERE seq < (SELECT o.seq FROM main.sqlite_sequence o "
               "WHERE o.name = TemporaryDB.sqlite_sequence.name)",
               "Carry key counters") &&
           AlignmentDatabase::ExecuteNonQueryCommand(
               connection,
               "INSERT INTO TemporaryDB.sqlite_sequence (name, seq) SELECT o.name, o.seq FROM main.sqlite_sequence o "
               "WHERE o.name IN (SELECT name FROM TemporaryDB.sqlite_master WHERE type='table') AND o.name NOT IN "
               "(SELECT name FROM TemporaryDB.sqlite_sequence)",
               "Carry key counters of empty tables");
}

// integrity_check gives the single row "ok" when the file is sound, otherwise one row per problem.
// A step error or a null text ends the loop with whatever has been seen so far.
bool AlignmentDatabaseConverter::PerformIntegrityCheck(sqlite3* connection)
{
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(
        connection, "PRAGMA TemporaryDB.integrity_check", "Perform integrity check"));
    if (!statement)
    {
        qDebug() << "Statement returned as null, aborting...";
        return false;
    }
    bool sound = false;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        if (!text)
        {
            qDebug() << "Null string returned from statement evaluation";
            break;
        }
        if (qstrcmp(text, "ok") == 0)
            sound = true;
        else
            qDebug() << "Integrity check:" << text;
    }
    return sound;
}

bool AlignmentDatabaseConverter::PerformForeignKeyCheck(sqlite3* connection)
{
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(
        connection, "PRAGMA TemporaryDB.foreign_key_check", "Perform foreign key check"));
    if (!statement)
    {
        qDebug() << "Statement returned as null, aborting...";
        return false;
    }
    // foreign_key_check returns one row per violation, so the check passes only when the first
    // step gives SQLITE_DONE.
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool AlignmentDatabaseConverter::SwapDatabaseFiles(const QString& temporaryPath, const QString& mainFilePath)
{
    // The new file reaches the disk before its name replaces the old one, and the folder
    // after, so that a power cut at any moment leaves one complete main file.
    if (!SyncPath(temporaryPath, false))
    {
        qDebug() << "Unable to sync the converted database";
        return false;
    }
    if (!RenameFile(temporaryPath, mainFilePath))
    {
        qDebug() << "Unable to replace the database file by the converted one";
        return false;
    }
    // The new file is already in place by now, so a failed folder sync is only logged and the swap
    // still counts as done.
    if (!SyncPath(QFileInfo(mainFilePath).absolutePath(), true))
        qDebug() << "Unable to sync the database folder";
    return true;
}

#pragma once

#include "AlignmentSchemaHistory.h"
#include "IAlignmentDatabaseConverter.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QSet>
#include <QString>

#include <vector>

// The upgrade of the main database file to the next schema version, shared by the six
// steps from version 1 to version 7. Each step is a table of what it does to each table;
// the procedure is the same for all:
//
// The next version of the whole file is built in "TemporaryDB.sqlite" beside the main
// file, attached to the main file's connection as TemporaryDB: the version row, then each
// table created with the old column list (parent tables before the tables that refer to
// them, so that the enforced foreign keys of the copied rows find their targets), every row
// copied with its key, the new columns added and the version's values rewritten. Stored
// texts that are not UTF-8 are rewritten; rows that no measurement uses are removed; the
// AUTOINCREMENT counters are carried, so that a key once given is never given again. Only
// when SQLite's integrity and foreign-key checks pass is the temporary file synced and
// renamed over the main file in one step, and the folder synced. The main file is only
// read: a step that fails leaves it byte for byte as it was, and no temporary file remains.
class AlignmentDatabaseConverter : public IAlignmentDatabaseConverter
{
public:
    bool Convert(QString& mainFilePath) override;

    // The temporary file's name, in the main file's folder.
    static const char* const TemporaryFileName;

    // The step tables the six upgrades are written in.
    //
    // One statement of a table step, with the description its failure is logged under and
    // a line of its own for the log (or none).
    struct StepStatement
    {
        QByteArray sql;
        QByteArray description;
        const char* failureLine = nullptr;
    };

    // What one step does to one table: create it in the temporary file, copy the rows,
    // then the statements that follow the copy (added columns, rewritten values).
    struct TableStep
    {
        AlignmentSchemaHistory::Table table;
        StepStatement create;
        StepStatement copy;
        std::vector<StepStatement> afterCopy;
    };

    struct Procedure
    {
        unsigned targetVersion = 0;
        // The older steps logged less: the open failure, the failing step's name, and the
        // line before the temporary file is removed.
        bool logsOpenFailure = true;
        bool logsFailedStep = true;
        bool logsDiscard = true;
        // The first step kept rows that no measurement uses.
        bool removesUnusedRows = true;
        // Every table of the file in creation order.
        std::vector<TableStep> tables;
    };

    // A table created as it was in the old version and copied as it stands.
    static TableStep CopiedAsVersion(AlignmentSchemaHistory::Table table, unsigned oldVersion);
    // The same with the given columns and foreign keys.
    static TableStep Copied(AlignmentSchemaHistory::Table table, const QByteArray& columns,
                            const QByteArray& foreignKeys);
    // The path-alignment table as every step from version 3 on builds it: the tilt
    // inversion inside the definition, without a default, and the height reference
    // without an on-delete rule.
    static TableStep ConvertersPathAlignment();
    // Its foreign keys: both positions against Geolocation.
    static QByteArray ConvertersPathKeys();
    // Every table of an old version, created as it was and copied, in creation order.
    static std::vector<TableStep> TablesAsVersion(unsigned oldVersion);

protected:
    explicit AlignmentDatabaseConverter(Procedure procedure);

    // Work that follows a table step on the open connection, with TemporaryDB attached. Its
    // failure fails the step. Nothing by default.
    virtual bool AfterTableStep(sqlite3* connection, AlignmentSchemaHistory::Table table);

    // The rename of the finished temporary file over the main file: one step, so that a
    // power cut leaves one complete file or the other. A test replaces it to make it fail.
    virtual bool RenameFile(const QString& from, const QString& to);

    // Executes a statement, logging its failure under its description (and its own line).
    static bool Execute(sqlite3* connection, const StepStatement& statement);

private:
    bool RunSteps(sqlite3* connection, const QString& temporaryPath);
    bool UpdateVersion(sqlite3* connection);
    bool UpdateTable(sqlite3* connection, const TableStep& step);
    bool DeleteUnusedRecords(sqlite3* connection);
    bool DeleteUnusedRows(sqlite3* connection, const char* table, const char* keyColumn,
                          const QSet<qint64>& usedKeys, const char* countMessage);
    bool CarrySequenceCounters(sqlite3* connection);
    bool RewriteLatin1Texts(sqlite3* connection);
    bool PerformIntegrityCheck(sqlite3* connection);
    bool PerformForeignKeyCheck(sqlite3* connection);
    bool SwapDatabaseFiles(const QString& temporaryPath, const QString& mainFilePath);

    static QString TemporaryPath(const QString& mainFilePath);
    static bool CreateTemporaryDatabase(const QString& temporaryPath);
    static void DeleteTemporaryDatabase(const QString& temporaryPath);
    static bool AttachTemporaryDatabase(sqlite3* connection, const QString& temporaryPath);

    Procedure m_procedure;
};

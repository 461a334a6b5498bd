#pragma once

#include "IAlignmentDatabaseInternal.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// What every schema version of the alignment database shares: the two file paths (the
// main file and the second file with the thresholds and the path-length preference) and
// the SQLite operations, each logging its failure to the debug output and reporting it
// by its result. No connection outlives an operation of a version class.
//
// Texts are bound and read as UTF-8 (BindText, ColumnText): ASCII texts are stored as
// they always were, and identifiers and notes in any script come back unchanged.
class AlignmentDatabase : public IAlignmentDatabaseInternal
{
public:
    AlignmentDatabase(QString mainFilePath, QString secondFilePath);

    // Opens (creating when missing, unless read-only) one file with foreign keys enforced
    // and temporary storage in memory. A null out-pointer gives false; on failure the
    // connection is null. Only the making of a database and the probe of a file's version
    // may create a file.
    static bool OpenDatabase(QString path, sqlite3** connection, bool readOnly);
    // The same for a file that must exist already: a missing file is reported and left
    // missing. An empty file in its place would pass for a database at the next start.
    static bool OpenExistingDatabase(const QString& path, sqlite3** connection, bool readOnly);
    // This object's main file and second file, each opened only when it exists. Null on
    // failure.
    sqlite3* OpenDatabase(bool readOnly);
    sqlite3* OpenSecondDatabase(bool readOnly);
    // The main file with the second file attached under SecondSchemaName, so that one
    // transaction spans both files and commits once. The second file's tables are named
    // without their schema: no main-file table has their names. When both paths name
    // the same file nothing is attached. Both files must exist. Null on failure.
    sqlite3* OpenBothDatabases(bool readOnly);
    static void CloseDatabase(sqlite3* connection);

    static bool ExecuteNonQueryCommand(sqlite3* connection, const char* sql, const char* description);
    static sqlite3_stmt* PrepareStatement(sqlite3* connection, const char* sql, const char* description);
    static bool BeginTransaction(sqlite3* connection);
    static bool EndTransaction(sqlite3* connection);
    static bool RollBack(sqlite3* connection);
    static void FinalizeStatement(sqlite3_stmt* statement);

    // Unix seconds in UTC, 32 bits unsigned; a time outside 1970..2106 gives 0xFFFFFFFF.
    static unsigned QDateToUnixUtc(const QDateTime& time);
    // The instant of those seconds as a local date-time.
    static QDateTime UnixUtcToQDate(unsigned seconds);

    // Writes this version's number as the single row of the Version table.
    bool InitializeVersionTable(sqlite3* connection);
    // The schema version stored in a main file (created empty when missing).
    static bool GetDatabaseFileVersion(QString path, unsigned* version);

    // UTF-8 text binding (copied by SQLite) and reading; a NULL column reads as empty.
    static int BindText(sqlite3_stmt* statement, int index, const QString& text);
    static QString ColumnText(sqlite3_stmt* statement, int column);
    // Whether a bind succeeded; a failed one is logged with its message (or none when
    // null), SQLite's code and text.
    static bool Bound(int rval, sqlite3* connection, const char* message);

    struct StatementFinalizer
    {
        void operator()(sqlite3_stmt* statement) const { FinalizeStatement(statement); }
    };
    struct ConnectionCloser
    {
        void operator()(sqlite3* connection) const { CloseDatabase(connection); }
    };
    // Owners that finalize a statement and close a connection on every path out.
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

    // Schema name of the attached second file.
    static const char* const SecondSchemaName;

protected:
    // Makes the second file's tables reachable on an open main-file connection under
    // SecondSchemaName. Nothing to attach when both paths name one file. A missing second
    // file is reported and left missing.
    bool AttachSecondDatabase(sqlite3* connection);

    // One change as a single transaction on an open connection: begins, runs the work and
    // commits when it gives true, else rolls back. A commit that fails (a full disk, a
    // lock) is rolled back and gives false, so the files stay as they were. With logEnd
    // the lines "Ending transaction" / "Rolling back transaction" precede the end.
    static bool ChangeInOneTransaction(sqlite3* connection, const std::function<bool(sqlite3*)>& work,
                                       bool logEnd = false);
    // One change of both files: the main file with the second attached, changed as above
    // and closed again.
    bool ChangeBothFiles(const std::function<bool(sqlite3*)>& work, bool logEnd = false);
    // One change of the main file alone, as above.
    bool ChangeMainFile(const std::function<bool(sqlite3*)>& work, bool logEnd = false);

    // Steps a statement that changes rows until SQLite reports it done, giving up after
    // the given number of attempts.
    static bool StepUntilDone(sqlite3_stmt* statement, int attempts);

    const QString& MainFilePath() const { return m_mainFilePath; }
    const QString& SecondFilePath() const { return m_secondFilePath; }
    // Whether the two paths name one file (the path-length database opened on its own).
    bool SecondFileIsMainFile() const;

private:
    // The open itself and the settings every connection gets; *connection is not null.
    static bool OpenWithFlags(const QString& path, sqlite3** connection, int flags);

    const QString m_mainFilePath;
    const QString m_secondFilePath;
};

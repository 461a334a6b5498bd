/*
 * Wraps SQLite for the alignment database. It opens a main file and a second file, can attach the
 * second to a main-file connection under one schema name, and runs statements and transactions
 * that log each failure through qDebug and report it by their result. Every open goes through
 * OpenWithFlags, so each connection has foreign keys on and in-memory temporary storage before a
 * caller gets it. The Change methods open a connection, run the caller's work between BEGIN and
 * END, roll back on any failure and close the connection through the Connection owner. Dates cross
 * into SQL as unsigned Unix seconds, and texts cross as UTF-8.
 */
#include "AlignmentDatabase.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <limits>

// Appended verbatim after "AS" in AttachSecondDatabase, so it must stay a plain SQL identifier.
const char* const AlignmentDatabase::SecondSchemaName = "pathlength";

// Only stores the two paths. No file is checked or opened until an operation asks for a
// connection.
AlignmentDatabase::AlignmentDatabase(QString mainFilePath, QString secondFilePath)
    : m_mainFilePath(std::move(mainFilePath))
    , m_secondFilePath(std::move(secondFilePath))
{
}

namespace
{
// Whether a file of the database is there to be opened; a missing one is reported.
bool FileExists(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    qDebug() << "Can't open database: no file" << path;
    return false;
}
} // namespace

// *connection stays null until every setup step has passed, so a caller never gets a
// half-configured handle. A failed open can still yield a handle, and each failure path closes
// whatever was opened.
bool AlignmentDatabase::OpenWithFlags(const QString& path, sqlite3** connection, int flags)
{
    *connection = nullptr;
    // File names in the file system's encoding, as every other file of the instrument.
    const QByteArray fileName = QFile::encodeName(path);
    sqlite3* opened = nullptr;
    const int rval = sqlite3_open_v2(fileName.constData(), &opened, flags, nullptr);
    if (rval != SQLITE_OK)
    {
        // When the open gave no handle, only the result code can be turned into text, which is why
        // sqlite3_errstr is used.
        qDebug() << "Can't open database: rval=" << rval << ":" << (opened ? sqlite3_errmsg(opened) : sqlite3_errstr(rval));
        CloseDatabase(opened);
        return false;
    }
    // SQLite keeps foreign-key enforcement per connection and off by default, so it is switched on
    // for each new connection.
    if (sqlite3_exec(opened, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        qDebug() << "SQL PRAGMA foreign_keys = ON failed";
        CloseDatabase(opened);
        return false;
    }
    if (sqlite3_exec(opened, "PRAGMA temp_store = MEMORY;", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        qDebug() << "SQL PRAGMA temp_store = MEMORY failed";
        CloseDatabase(opened);
        return false;
    }
    *connection = opened;
    return true;
}

// A writable open adds SQLITE_OPEN_CREATE, so a missing path becomes a new empty database. A
// read-only open of a missing path fails instead.
bool AlignmentDatabase::OpenDatabase(QString path, sqlite3** connection, bool readOnly)
{
    if (!connection)
        return false;
    return OpenWithFlags(path, connection,
                         readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

bool AlignmentDatabase::OpenExistingDatabase(const QString& path, sqlite3** connection, bool readOnly)
{
    if (!connection)
        return false;
    *connection = nullptr;
    // FileExists logs the missing path, so only the false result is passed on here.
    if (!FileExists(path))
        return false;
    // Never with SQLITE_OPEN_CREATE: a file removed after the check is not made again
    // either, and the connection passes that on to every file attached to it.
    return OpenWithFlags(path, connection, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
}

// The result of OpenExistingDatabase is not needed: OpenWithFlags sets the handle only on success,
// so null already means failure. The caller owns the handle, which is closed with CloseDatabase or
// by a Connection.
sqlite3* AlignmentDatabase::OpenDatabase(bool readOnly)
{
    sqlite3* connection = nullptr;
    OpenExistingDatabase(m_mainFilePath, &connection, readOnly);
    return connection;
}

sqlite3* AlignmentDatabase::OpenSecondDatabase(bool readOnly)
{
    sqlite3* connection = nullptr;
    OpenExistingDatabase(m_secondFilePath, &connection, readOnly);
    return connection;
}

// Canonical paths resolve links and "..", but they exist only for existing files, so they are
// compared only when both files exist; otherwise absolute paths are compared. Example: an existing
// "db/a.sqlite" and "db/../db/a.sqlite" have one canonical path and give true.
bool AlignmentDatabase::SecondFileIsMainFile() const
{
    const QFileInfo mainInfo(m_mainFilePath);
    const QFileInfo secondInfo(m_secondFilePath);
    if (mainInfo.exists() && secondInfo.exists())
        return mainInfo.canonicalFilePath() == secondInfo.canonicalFilePath();
    return mainInfo.absoluteFilePath() == secondInfo.absoluteFilePath();
}

bool AlignmentDatabase::AttachSecondDatabase(sqlite3* connection)
{
    if (!connection)
        return false;
    // The single file's tables are already reachable on this connection, so there is nothing to
    // attach.
    if (SecondFileIsMainFile())
        return true;
    if (!FileExists(m_secondFilePath))
        return false;
    // Only the schema name is concatenated into the SQL; the file path goes in as a bound
    // parameter.
    const QByteArray attach = QByteArray("ATTACH DATABASE ? AS ") + SecondSchemaName;
    Statement statement(PrepareStatement(connection, attach.constData(), "Attach second database"));
    if (!statement)
        return false;
    const QByteArray fileName = QFile::encodeName(m_secondFilePath);
    int rval = sqlite3_bind_text(statement.get(), 1, fileName.constData(), fileName.size(), SQLITE_TRANSIENT);
    // A failed bind skips the step, and its code falls through to the SQLITE_DONE test, so both
    // failures are logged the same way.
    if (rval == SQLITE_OK)
        rval = sqlite3_step(statement.get());
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL Attach second database failed with " << rval << ":" << sqlite3_errmsg(connection);
        return false;
    }
    return true;
}

sqlite3* AlignmentDatabase::OpenBothDatabases(bool readOnly)
{
    // Connection closes the main file if the attach fails. release hands ownership to the caller
    // only after both steps have passed.
    Connection connection(OpenDatabase(readOnly));
    if (!connection || !AttachSecondDatabase(connection.get()))
        return nullptr;
    return connection.release();
}

void AlignmentDatabase::CloseDatabase(sqlite3* connection)
{
    if (!connection)
        return;
    // SQLite refuses to close a connection that still has unfinalized statements. That case is
    // only logged here.
    const int rval = sqlite3_close(connection);
    if (rval != SQLITE_OK)
        qDebug() << "sqlite3_close failed with " << rval << sqlite3_errmsg(connection);
}

// Runs SQL that returns no rows. A null argument gives false without running anything. SQLite's
// own error text is preferred in the log and freed here.
bool AlignmentDatabase::ExecuteNonQueryCommand(sqlite3* connection, const char* sql, const char* description)
{
    if (!connection || !sql || !description)
        return false;
    char* errorText = nullptr;
    const int rval = sqlite3_exec(connection, sql, nullptr, nullptr, &errorText);
    if (rval == SQLITE_OK)
    {
        sqlite3_free(errorText);
        return true;
    }
    if (errorText)
    {
        qDebug() << "SQL " << description << " failed with " << rval << ":" << errorText;
        sqlite3_free(errorText);
    }
    else
    {
        qDebug() << "SQL " << description << " failed with " << rval << ":" << sqlite3_errmsg(connection);
    }
    return false;
}

sqlite3_stmt* AlignmentDatabase::PrepareStatement(sqlite3* connection, const char* sql, const char* description)
{
    if (!connection || !sql || !description)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    // A length of -1 makes SQLite read up to the terminating NUL. Only the first statement in sql
    // is compiled, because the tail pointer is not taken.
    const int rval = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    if (rval != SQLITE_OK)
    {
        qDebug() << "SQL prepare " << description << " failed with " << rval << ":" << sqlite3_errmsg(connection);
        FinalizeStatement(statement);
        return nullptr;
    }
    return statement;
}

bool AlignmentDatabase::BeginTransaction(sqlite3* connection)
{
    return ExecuteNonQueryCommand(connection, "BEGIN TRANSACTION;", "Begin Transaction");
}

bool AlignmentDatabase::EndTransaction(sqlite3* connection)
{
    return ExecuteNonQueryCommand(connection, "END TRANSACTION;", "End Transaction");
}

bool AlignmentDatabase::RollBack(sqlite3* connection)
{
    return ExecuteNonQueryCommand(connection, "ROLLBACK;", "Roll Back");
}

void AlignmentDatabase::FinalizeStatement(sqlite3_stmt* statement)
{
    // Accepts null, so owners and failure paths can call it unconditionally.
    if (!statement)
        return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    sqlite3_finalize(statement);
}

// An invalid time, or any instant outside the unsigned range, maps to the unsigned maximum.
// Example: 10 s after the 1970 epoch gives 10, while one second before the epoch is -1 and gives
// the maximum.
unsigned AlignmentDatabase::QDateToUnixUtc(const QDateTime& time)
{
    if (!time.isValid())
        return std::numeric_limits<unsigned>::max();
    const qint64 seconds = time.toUTC().toSecsSinceEpoch();
    // The >= comparison also sends an instant exactly at the maximum to the maximum, so that value
    // never stands for a real time.
    if (seconds < 0 || seconds >= qint64(std::numeric_limits<unsigned>::max()))
        return std::numeric_limits<unsigned>::max();
    return unsigned(seconds);
}

QDateTime AlignmentDatabase::UnixUtcToQDate(unsigned seconds)
{
    // The maximum value gets no special treatment here: it reads back as that many seconds after
    // the epoch.
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::LocalTime);
}

// Creates the table if it is missing, then writes rowid 1, so repeated calls replace the one row
// instead of adding rows. The number written is whatever Version() gives.
bool AlignmentDatabase::InitializeVersionTable(sqlite3* connection)
{
    if (!ExecuteNonQueryCommand(connection, "CREATE TABLE IF NOT EXISTS Version ( VersionNumber INTEGER NOT NULL)",
                                "CreateVersionTable"))
        return false;
    Statement statement(PrepareStatement(
        connection, "INSERT OR REPLACE INTO Version (rowID,VersionNumber) values (1,?)", "Insert Version"));
    if (!statement)
        return false;
    const int rval = sqlite3_bind_int(statement.get(), 1, int(Version()));
    if (rval != SQLITE_OK)
    {
        qDebug() << "SQL bind failed with " << rval << " errmsg: " << sqlite3_errmsg(connection);
        return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool AlignmentDatabase::GetDatabaseFileVersion(QString path, unsigned* version)
{
    if (!version)
        return false;
    sqlite3* opened = nullptr;
    // Opened with creation allowed, so a missing path becomes an empty file. Its missing Version
    // table then makes the prepare fail, and the result is false.
    if (!OpenDatabase(path, &opened, false))
        return false;
    Connection connection(opened);

    sqlite3_stmt* prepared = nullptr;
    const int rval = sqlite3_prepare_v2(connection.get(), "SELECT  VersionNumber  FROM Version", -1, &prepared, nullptr);
    // The statement is wrapped before the error check, so any handle set despite a failure is
    // still finalized.
    Statement statement(prepared);
    if (rval != SQLITE_OK)
    {
        qDebug() << "sqlite3_prepare_v2 failed with " << rval << ":" << sqlite3_errmsg(connection.get());
        return false;
    }
    // An empty Version table gives SQLITE_DONE and false; otherwise only the first row is read.
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return false;
    *version = unsigned(sqlite3_column_int(statement.get(), 0));
    return true;
}

int AlignmentDatabase::BindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 copy lives only during this call, so SQLITE_TRANSIENT makes SQLite keep its own
    // copy. The explicit byte length means no terminating NUL is needed.
    return sqlite3_bind_text(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

QString AlignmentDatabase::ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return QString();
    // The byte count is read after the text, as SQLite requires for the UTF-8 size, so embedded
    // NUL characters survive.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

bool AlignmentDatabase::Bound(int rval, sqlite3* connection, const char* message)
{
    if (rval == SQLITE_OK)
        return true;
    if (message)
        qDebug() << message << rval << ":" << sqlite3_errmsg(connection);
    else
        qDebug() << rval << ":" << sqlite3_errmsg(connection);
    return false;
}

// A SQLITE_ROW result uses up an attempt and stepping goes on. Any other code resets the
// statement, so the next step runs it from the start with its bindings kept. Example: 3 attempts
// with BUSY, BUSY, DONE give true, and three BUSY results give false.
bool AlignmentDatabase::StepUntilDone(sqlite3_stmt* statement, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const int rval = sqlite3_step(statement);
        if (rval == SQLITE_DONE)
            return true;
        if (rval != SQLITE_ROW)
            sqlite3_reset(statement);
    }
    return false;
}

bool AlignmentDatabase::ChangeInOneTransaction(sqlite3* connection, const std::function<bool(sqlite3*)>& work,
                                               bool logEnd)
{
    if (!BeginTransaction(connection))
        return false;

    // The work runs inside the transaction opened just above, so it must not begin its own: SQLite
    // rejects a nested BEGIN.
    if (work(connection))
    {
        if (logEnd)
            qDebug() << "Ending transaction";
        if (EndTransaction(connection))
            return true;
        // A commit that could not be written leaves the transaction open: undo it, so that
        // no file keeps a part of the change.
    }
    if (logEnd)
        qDebug() << "Rolling back transaction";
    // RollBack's own result is not reported; false is returned either way.
    RollBack(connection);
    return false;
}

bool AlignmentDatabase::ChangeBothFiles(const std::function<bool(sqlite3*)>& work, bool logEnd)
{
    // Both Change methods open the files read-write. Connection closes the file on return, after
    // the commit or the rollback.
    Connection connection(OpenBothDatabases(false));
    if (!connection)
        return false;
    return ChangeInOneTransaction(connection.get(), work, logEnd);
}

bool AlignmentDatabase::ChangeMainFile(const std::function<bool(sqlite3*)>& work, bool logEnd)
{
    Connection connection(OpenDatabase(false));
    if (!connection)
        return false;
    return ChangeInOneTransaction(connection.get(), work, logEnd);
}

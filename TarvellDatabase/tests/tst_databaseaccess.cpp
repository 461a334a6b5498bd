// The SQLite access layer shared by every schema version: opening files, running and
// preparing statements, times, the Version table and the probe of a file's version.
#include "DatabaseTestFixture.h"

#include "TarvellTest.h"

#include <cstdlib>
#include <ctime>

using namespace DatabaseTest;

// Each test builds its own Files fixture or temporary folder, so no test depends on files another
// left behind.
class TestDatabaseAccess : public QObject
{
    Q_OBJECT

private slots:
    void executeRejectsNullArgumentsWithoutRunning();
    void executeReportsSqlFailureWithDescription();
    void openInMissingFolderFailsWithNullConnection();
    void openNullOutPointerFails();
    void openEnforcesForeignKeys();
    void prepareFailureLogsAndGivesNull();
    void fileVersion_data();
    void fileVersion();
    void fileVersionOfMissingFileCreatesItEmpty();
    void initializeVersionTableTwiceKeepsOneRow();
    void unixTimeIsUtcWhateverTheZone_data();
    void unixTimeIsUtcWhateverTheZone();
    void unixTimeOutsideRange();
    void attachedSecondFileSharesOneTransaction();
    void failedCommitLeavesBothFilesAsTheyWere();

private:
    void SetZone(const char* zone);
};

void TestDatabaseAccess::SetZone(const char* zone)
{
    qputenv("TZ", zone);
    // Without tzset the previous zone stays cached and the TZ change is not seen by local-time
    // conversions.
    tzset();
}

// Each call leaves out one argument: the description, the SQL or the connection.
void TestDatabaseAccess::executeRejectsNullArgumentsWithoutRunning()
{
    Files files;
    std::unique_ptr<sqlite3, AlignmentDatabase::ConnectionCloser> connection(files.database->OpenDatabase(false));
    QVERIFY(connection);
    QVERIFY(!AlignmentDatabase::ExecuteNonQueryCommand(connection.get(), "CREATE TABLE Probe (x)", nullptr));
    QVERIFY(!AlignmentDatabase::ExecuteNonQueryCommand(connection.get(), nullptr, "Probe"));
    QVERIFY(!AlignmentDatabase::ExecuteNonQueryCommand(nullptr, "CREATE TABLE Probe (x)", "Probe"));
    // The connection is closed before Count reads the file; a Count of -1 shows table Probe was
    // never created, so none of the three calls ran its SQL.
    connection.reset();
    QCOMPARE(Count(files.mainPath, QStringLiteral("Probe")), -1);
}

void TestDatabaseAccess::executeReportsSqlFailureWithDescription()
{
    Files files;
    std::unique_ptr<sqlite3, AlignmentDatabase::ConnectionCloser> connection(files.database->OpenDatabase(false));
    LogCapture log;
    // The logged line must carry the description and SQLite's result code 1 with its message,
    // spacing included.
    QVERIFY(!AlignmentDatabase::ExecuteNonQueryCommand(connection.get(), "INSERT INTO NoSuchTable VALUES (1)",
                                                       "Probe Insert"));
    QVERIFY2(log.Contains(QStringLiteral("SQL  Probe Insert  failed with  1 : no such table: NoSuchTable")),
             qPrintable(log.Lines().join('\n')));
}

void TestDatabaseAccess::openInMissingFolderFailsWithNullConnection()
{
    QTemporaryDir dir;
    // A non-null sentinel, so the check below proves OpenDatabase wrote nullptr on failure instead
    // of leaving the pointer as it was.
    sqlite3* connection = reinterpret_cast<sqlite3*>(0x1);
    LogCapture log;
    QVERIFY(!AlignmentDatabase::OpenDatabase(dir.filePath(QStringLiteral("missing/tarvell.sqlite")), &connection, false));
    QVERIFY(connection == nullptr);
    // 14 is SQLITE_CANTOPEN, returned because the folder does not exist.
    QVERIFY(log.Contains(QStringLiteral("Can't open database: rval= 14 :")));

    // The object's own open methods fail the same way and give null for the main file, the second
    // file and both together.
    AlignmentDatabaseVersion7 database(dir.filePath(QStringLiteral("missing/a")), dir.filePath(QStringLiteral("missing/b")));
    QVERIFY(database.OpenDatabase(false) == nullptr);
    QVERIFY(database.OpenSecondDatabase(false) == nullptr);
    QVERIFY(database.OpenBothDatabases(false) == nullptr);
}

void TestDatabaseAccess::openNullOutPointerFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.sqlite"));
    // With no place to put the connection the call fails, and no file is created at the path.
    QVERIFY(!AlignmentDatabase::OpenDatabase(path, nullptr, false));
    QVERIFY(!QFile::exists(path));
}

void TestDatabaseAccess::openEnforcesForeignKeys()
{
    Files files;
    std::unique_ptr<sqlite3, AlignmentDatabase::ConnectionCloser> connection(files.database->OpenDatabase(false));
    sqlite3_stmt* raw = nullptr;
    QCOMPARE(sqlite3_prepare_v2(connection.get(), "PRAGMA foreign_keys", -1, &raw, nullptr), SQLITE_OK);
    AlignmentDatabase::Statement statement(raw);
    QCOMPARE(sqlite3_step(statement.get()), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(statement.get(), 0), 1);
}

void TestDatabaseAccess::prepareFailureLogsAndGivesNull()
{
    Files files;
    std::unique_ptr<sqlite3, AlignmentDatabase::ConnectionCloser> connection(files.database->OpenDatabase(false));
    LogCapture log;
    // A failed prepare logs its description and gives null; a null description or a null
    // connection also gives null.
    QVERIFY(!AlignmentDatabase::PrepareStatement(connection.get(), "SELECT nothing FROM nowhere", "Probe Select"));
    QVERIFY(log.Contains(QStringLiteral("SQL prepare  Probe Select  failed with  1 :")));
    QVERIFY(!AlignmentDatabase::PrepareStatement(connection.get(), "SELECT 1", nullptr));
    QVERIFY(!AlignmentDatabase::PrepareStatement(nullptr, "SELECT 1", "Probe"));
}

void TestDatabaseAccess::fileVersion_data()
{
    // setup runs on a fresh version 7 file before the probe; version is the value expected in the
    // out argument afterwards.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<unsigned>("version");
    QTest::newRow("version 7 file") << QString() << true << 7u;
    QTest::newRow("version 3 row") << QStringLiteral("UPDATE Version SET VersionNumber=3") << true << 3u;
    // 99 is the value read holds before the call, so these rows check that a failed probe leaves
    // the out argument untouched.
    QTest::newRow("no version row") << QStringLiteral("DELETE FROM Version") << false << 99u;
    QTest::newRow("no version table") << QStringLiteral("DROP TABLE Version") << false << 99u;
}

void TestDatabaseAccess::fileVersion()
{
    QFETCH(QString, setup);
    QFETCH(bool, expected);
    QFETCH(unsigned, version);
    Files files;
    if (!setup.isEmpty())
        QCOMPARE(Execute(files.mainPath, setup), QString());
    unsigned read = 99;
    LogCapture log;
    QCOMPARE(AlignmentDatabase::GetDatabaseFileVersion(files.mainPath, &read), expected);
    QCOMPARE(read, version);
    // Only the missing table makes the prepare itself fail; an empty Version table fails later,
    // with no such log line required.
    if (setup.startsWith(QLatin1String("DROP")))
        QVERIFY(log.Contains(QStringLiteral("sqlite3_prepare_v2 failed with ")));
    QVERIFY(!AlignmentDatabase::GetDatabaseFileVersion(files.mainPath, nullptr));
    // No descriptors left open on the file shows the probe closed its connection on every outcome.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

void TestDatabaseAccess::fileVersionOfMissingFileCreatesItEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.sqlite"));
    unsigned version = 42;
    // Opening a missing path through SQLite creates it, so the probe fails on the new empty file,
    // leaves the file behind and keeps version at 42.
    QVERIFY(!AlignmentDatabase::GetDatabaseFileVersion(path, &version));
    QCOMPARE(version, 42u);
    QVERIFY(QFile::exists(path));
    QCOMPARE(OpenDescriptors(path), 0);

    // A file that is not a database at all.
    const QString text = dir.filePath(QStringLiteral("text.sqlite"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 bytes of one letter do not begin with SQLite's file header, so no version can be read
    // from it.
    file.write(QByteArray(4096, 'x'));
    file.close();
    QVERIFY(!AlignmentDatabase::GetDatabaseFileVersion(text, &version));
    QCOMPARE(OpenDescriptors(text), 0);
}

void TestDatabaseAccess::initializeVersionTableTwiceKeepsOneRow()
{
    Files files;
    std::unique_ptr<sqlite3, AlignmentDatabase::ConnectionCloser> connection(files.database->OpenDatabase(false));
    // The second call must neither fail nor add a row: the table ends with the single row 1, 7.
    QVERIFY(files.database->InitializeVersionTable(connection.get()));
    QVERIFY(files.database->InitializeVersionTable(connection.get()));
    connection.reset();
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT rowid, VersionNumber FROM Version")),
             (QList<QVariantList>{{1LL, 7LL}}));
}

void TestDatabaseAccess::unixTimeIsUtcWhateverTheZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    // POSIX TZ strings: XXX-2 is two hours east of UTC, since the number is what is added to local
    // time to reach UTC; the last zone is seven hours west with summer time.
    QTest::newRow("UTC") << QByteArray("UTC0");
    QTest::newRow("UTC+2") << QByteArray("XXX-2");
    QTest::newRow("UTC-7 with summer time") << QByteArray("MST7MDT,M3.2.0,M11.1.0");
}

void TestDatabaseAccess::unixTimeIsUtcWhateverTheZone()
{
    QFETCH(QByteArray, zone);
    const QByteArray previous = qgetenv("TZ");
    SetZone(zone.constData());
    // The epoch in UTC converts to 0 in every zone, so the conversion does not depend on local
    // time.
    QCOMPARE(AlignmentDatabase::QDateToUnixUtc(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
    const QDateTime epoch = AlignmentDatabase::UnixUtcToQDate(0);
    QCOMPARE(epoch.timeSpec(), Qt::LocalTime);
    QCOMPARE(epoch.toUTC(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    const QDateTime local(QDate(2021, 7, 1), QTime(12, 30, 15), Qt::LocalTime);
    // July 1 falls in summer time in the last zone, so the round trip also covers a shifted
    // offset.
    QCOMPARE(AlignmentDatabase::UnixUtcToQDate(AlignmentDatabase::QDateToUnixUtc(local)), local);
    // Restores the caller's TZ so later tests run in the zone they started with.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

void TestDatabaseAccess::unixTimeOutsideRange()
{
    // An invalid date and one second before the epoch both give 0xFFFFFFFF, the largest unsigned
    // 32-bit value.
    QCOMPARE(AlignmentDatabase::QDateToUnixUtc(QDateTime()), 0xFFFFFFFFu);
    QCOMPARE(AlignmentDatabase::QDateToUnixUtc(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC)), 0xFFFFFFFFu);
    // Past 2038 the seconds still fit 32 unsigned bits.
    const QDateTime late(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    // 2100-01-01 is 4102444800 seconds after the epoch, below 4294967295, so it survives the
    // conversion unchanged.
    QCOMPARE(AlignmentDatabase::QDateToUnixUtc(late), unsigned(late.toSecsSinceEpoch()));
    QCOMPARE(AlignmentDatabase::UnixUtcToQDate(AlignmentDatabase::QDateToUnixUtc(late)).toUTC(), late);
}

void TestDatabaseAccess::attachedSecondFileSharesOneTransaction()
{
    Files files;
    // One connection holds the main file with the second file attached, so one transaction covers
    // tables in both.
    std::unique_ptr<sqlite3, AlignmentDatabase::ConnectionCloser> connection(files.database->OpenBothDatabases(false));
    QVERIFY(connection);
    QVERIFY(AlignmentDatabase::BeginTransaction(connection.get()));
    QVERIFY(AlignmentDatabase::ExecuteNonQueryCommand(connection.get(), "INSERT INTO Sites (SiteIdentifier) VALUES ('X')", "Probe"));
    // Named without its schema, the second file's table is found through the attachment.
    QVERIFY(AlignmentDatabase::ExecuteNonQueryCommand(
        connection.get(), "INSERT INTO AntennaAlignmentThresholds (AntennaAlignmentKey, SiteIdentifier) VALUES (1,1)", "Probe"));
    // Rolling back undoes both inserts, leaving Sites in the main file and the thresholds table in
    // the second file empty.
    QVERIFY(AlignmentDatabase::RollBack(connection.get()));
    connection.reset();
    QCOMPARE(Count(files.mainPath, QStringLiteral("Sites")), 0);
    QCOMPARE(Count(files.secondPath, QStringLiteral("AntennaAlignmentThresholds")), 0);
    // -1 shows the thresholds table exists only in the second file, not the main one.
    QCOMPARE(Count(files.mainPath, QStringLiteral("AntennaAlignmentThresholds")), -1);
}

void TestDatabaseAccess::failedCommitLeavesBothFilesAsTheyWere()
{
    Files files;
    AntennaSample sample;
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
    const QString before = Census(files);

    // Another connection holds the main file's write lock: the save cannot get it and
    // changes nothing in either file.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(files.mainPath).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the main file's write lock and holds it until the ROLLBACK below.
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO Paths (PathIdentifier) VALUES ('held');", nullptr, nullptr, nullptr),
             SQLITE_OK);
    // A save that cannot commit returns 0 as its key, and both deletions report failure.
    QCOMPARE(sample.SaveTo(files.database.get()), 0u);
    QString site = QStringLiteral("S1");
    QString sector = QStringLiteral("A");
    QVERIFY(!files.database->DeleteReportsBySiteAndSector(site, sector));
    QVERIFY(!files.database->DeleteReportsBySiteAndIndex(site, 0));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Same census and no open descriptors: the failed calls changed nothing and closed their
    // connections.
    QCOMPARE(Census(files), before);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);

    // The same save goes through once the lock is gone.
    QVERIFY(sample.SaveTo(files.database.get()) != 0);
}

TARVELL_TEST_MAIN(TestDatabaseAccess)
#include "tst_databaseaccess.moc"

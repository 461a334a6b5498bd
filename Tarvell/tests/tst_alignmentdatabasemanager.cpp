/*
 * Tests how AlignmentDatabaseManager's Construct handles the main database file and the
 * path-length file in the device database folder. It opens or creates them, reads the stored
 * schema version, and runs upgrade steps one version at a time. When a main file cannot be used,
 * it moves the file aside under a timestamp and starts a new one. It hands out a database object
 * for the version the file reached. Helpers read and write the SQLite files through the sqlite3 C
 * API, independently of the code under test. PluggedManager exposes the manager's protected tables
 * of open functions and converters so tests can replace them. init empties the folder before every
 * test.
 */
#include "AlignmentDatabase.h"
#include "AlignmentDatabaseManager.h"
#include "AlignmentDatabaseVersion5.h"
#include "AlignmentDatabaseVersion7.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "PathManager.h"
#include "TarvellTest.h"
#include "TestPaths.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace
{
// Device-side folder; tests reach it only through the path that Host maps it to.
const QString DatabaseFolder = QStringLiteral("/opt/tarvell/database/");

QString Host(const QString& name)
{
    return DevicePath::Map(DatabaseFolder + name);
}
QString MainFile()
{
    return Host(QStringLiteral("tarvell.sqlite"));
}
QString PathLengthFile()
{
    return Host(QStringLiteral("tarvell_pathlength.sqlite"));
}

// Runs statements on a file of its own, bypassing the code under test.
bool Execute(const QString& path, const char* sql)
{
    // sqlite3_open creates a missing file. sqlite3_exec runs every semicolon-separated statement.
    // The result is true only if the open and all statements succeed. The handle is closed even
    // after a failed open.
    sqlite3* connection = nullptr;
    bool done = sqlite3_open(QFile::encodeName(path).constData(), &connection) == SQLITE_OK
                && sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(connection);
    return done;
}

// The single integer a query gives, or -1.
qint64 Number(const QString& path, const char* sql)
{
    // Opens read-only, so a missing file is never created. A failed open, a failed prepare, or a
    // query with no row gives −1.
    sqlite3* connection = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return value;
}

// A file in the layout every schema shares: the Version row and one stored site.
bool WriteVersionFile(const QString& path, int version)
{
    // The Version row gets rowID 1 explicitly. One stored site, "North Ridge", lets tests check
    // that the data survives whatever the manager does with the file.
    const QByteArray sql = "CREATE TABLE Version (VersionNumber INTEGER NOT NULL);"
                           "INSERT INTO Version (rowID, VersionNumber) VALUES (1, "
                           + QByteArray::number(version)
                           + ");"
                             "CREATE TABLE Sites (SiteKey INTEGER PRIMARY KEY, SiteIdentifier TEXT);"
                             "INSERT INTO Sites (SiteIdentifier) VALUES ('North Ridge');";
    return Execute(path, sql.constData());
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncates an existing file; true only if every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A main file of an older schema with the rows of the database library's fixture scripts.
bool BuildFixture(const QString& path, int version)
{
    // Foreign keys are switched on before schema_vN.sql and rows_vN.sql are appended, in that
    // order. If either script cannot be opened, nothing is executed and false is returned.
    QByteArray sql = "PRAGMA foreign_keys = ON;";
    for (const QString& name : {QStringLiteral("schema_v%1.sql"), QStringLiteral("rows_v%1.sql")}) {
        QFile script(TestPaths::DatabaseFixtures() + QLatin1Char('/') + name.arg(version));
        if (!script.open(QIODevice::ReadOnly))
            return false;
        sql += script.readAll();
    }
    return Execute(path, sql.constData());
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList SetAside()
{
    // Only regular files named like set-aside main files are listed, sorted by name. Host of an
    // empty name is the folder itself.
    return QDir(Host(QString())).entryList({QStringLiteral("tarvell.sqlite.unreadable-*")}, QDir::Files, QDir::Name);
}

unsigned FileVersion(const QString& path)
{
    // 0 stands for "no version could be read".
    unsigned version = 0;
    return AlignmentDatabase::GetDatabaseFileVersion(path, &version) ? version : 0;
}

// A schema class that names its version; the older schemas plugged into the manager's
// table in these tests are this with their number.
class VersionedDatabase : public AlignmentDatabaseVersion7
{
public:
    // Reuses the version-7 code but reports the given number. Tests can therefore tell from
    // Version which entry of the manager's open table was used.
    VersionedDatabase(QString mainFilePath, QString secondFilePath, unsigned version)
        : AlignmentDatabaseVersion7(std::move(mainFilePath), std::move(secondFilePath)), m_version(version)
    {
    }
    unsigned Version() override { return m_version; }

private:
    unsigned m_version;
};

// Which database objects are alive and how often they were closed.
struct Tracker
{
    // alive holds the first path each live TrackedDatabase was built with. Both the main file and
    // the path-length file appear, one entry each.
    QStringList alive;
    int closes = 0;
};

class TrackedDatabase : public AlignmentDatabaseVersion7
{
public:
    // mainFilePath is copied, not moved, into the base, because m_path still needs it.
    TrackedDatabase(QString mainFilePath, QString secondFilePath, Tracker* tracker)
        : AlignmentDatabaseVersion7(mainFilePath, std::move(secondFilePath)), m_path(mainFilePath), m_tracker(tracker)
    {
        m_tracker->alive.append(m_path);
    }
    // Removes one matching entry, so two objects built on the same path are tracked separately.
    ~TrackedDatabase() override { m_tracker->alive.removeOne(m_path); }
    // Only counts the call; no base Close is run.
    void Close() override { ++m_tracker->closes; }

private:
    QString m_path;
    Tracker* m_tracker;
};

// The manager with schemas and upgrade steps plugged into its tables.
class PluggedManager : public AlignmentDatabaseManager
{
public:
    using AlignmentDatabaseManager::SetConverter;
    using AlignmentDatabaseManager::SetOpenFunction;

    void PlugOlderSchemas()
    {
        // Versions 1 to 6 each get an open function that builds a VersionedDatabase reporting that
        // version, passed through Own.
        for (unsigned version = 1; version <= 6; ++version) {
            SetOpenFunction(version, [version](const QString& main, const QString& second) {
                return Own(new VersionedDatabase(main, second, version));
            });
        }
    }
};
}

class TestAlignmentDatabaseManager : public QObject
{
    Q_OBJECT

private:
    // The application holds a raw pointer to this, which cleanupTestCase clears before releasing
    // it.
    std::unique_ptr<PathManager> m_paths;
    FakeLogManager m_log;
    FakeApplicationModel m_application;

    QStringList Errors() const
    {
        // Only the messages, in the order they were logged.
        QStringList messages;
        for (const FakeLogManager::ErrorEntry& entry : m_log.errors)
            messages.append(entry.message);
        return messages;
    }

private slots:
    void initTestCase()
    {
        m_paths = std::make_unique<PathManager>();
        m_application.pathManager = m_paths.get();
        m_application.logManager = &m_log;
    }

    void init()
    {
        // Removes every file, hidden ones included, and empties the log, so each test starts with
        // no database at all.
        QDir folder(Host(QString()));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(folder.remove(name));
        m_log.errors.clear();
    }

    void cleanupTestCase()
    {
        m_application.pathManager = nullptr;
        m_paths.reset();
    }

    void freshStartCreatesBothFilesWithTheNewestSchema()
    {
        AlignmentDatabaseManager manager;
        // Before Construct, no database is handed out.
        QVERIFY(manager.GetDatabase() == nullptr);

        manager.Construct(&m_application);
        QVERIFY(manager.GetDatabase());
        QCOMPARE(manager.GetDatabase()->Version(), 7u);
        QCOMPARE(FileVersion(MainFile()), 7u);
        QCOMPARE(Number(MainFile(), "SELECT count(*) FROM sqlite_master WHERE name='Sites'"), 1);
        QCOMPARE(Number(PathLengthFile(), "SELECT count(*) FROM sqlite_master WHERE name='PathAlignmentThresholds'"), 1);
        QVERIFY(Errors().isEmpty());
        QVERIFY(SetAside().isEmpty());

        // The database handed out works on the file in the database folder.
        QVERIFY(Execute(MainFile(), "INSERT INTO Sites (SiteIdentifier) VALUES ('Hilltop')"));
        // A row written straight into the file is read back through the manager's database.
        QCOMPARE(manager.GetDatabase()->GetSiteIdentifiers(), QVector<QString>{QStringLiteral("Hilltop")});
    }

    void existingVersion7PairIsOpenedAndKeepsItsData()
    {
        // Creates a version-7 pair in the folder before the manager starts; the object is kept
        // open for the whole test.
        std::unique_ptr<AlignmentDatabaseVersion7> earlier(AlignmentDatabaseVersion7::Create(MainFile(), PathLengthFile()));
        QVERIFY(Execute(MainFile(), "INSERT INTO Sites (SiteIdentifier) VALUES ('North Ridge')"));
        QVERIFY(Execute(PathLengthFile(), "INSERT INTO PreferencesPathLength DEFAULT VALUES"));
        // Kept so that the path-length file can be shown to be byte-for-byte untouched by opening.
        const QByteArray pathLengthBefore = ReadBytes(PathLengthFile());

        // QTest fails the test if this exact debug message is not printed.
        QTest::ignoreMessage(QtDebugMsg, "Read database version: 7");
        AlignmentDatabaseManager manager;
        manager.Construct(&m_application);

        QVERIFY(manager.GetDatabase());
        QCOMPARE(manager.GetDatabase()->Version(), 7u);
        QCOMPARE(manager.GetDatabase()->GetSiteIdentifiers(), QVector<QString>{QStringLiteral("North Ridge")});
        QCOMPARE(ReadBytes(PathLengthFile()), pathLengthBefore);
        QVERIFY(Errors().isEmpty());
        QVERIFY(SetAside().isEmpty());
    }

    void unusableMainFileIsMovedAsideAndANewOneStarted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A file that is not SQLite and one without a Version table are both reported as "no
        // database"; versions 99 and 0 are reported as unreadable versions.
        QTest::newRow("not SQLite") << "garbage" << "No database found, creating with newest version";
        QTest::newRow("SQLite without a Version table") << "no version table"
                                                        << "No database found, creating with newest version";
        QTest::newRow("version 99, newer firmware") << "99" << "Rebuilding database due to inability to read version";
        QTest::newRow("version 0") << "0" << "Rebuilding database due to inability to read version";
    }

    void unusableMainFileIsMovedAsideAndANewOneStarted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("garbage"))
            QVERIFY(WriteBytes(MainFile(), QByteArray("Site North Ridge\0azimuth 271.5\n", 31).repeated(200)));
        else if (kind == QLatin1String("no version table"))
            QVERIFY(Execute(MainFile(), "CREATE TABLE Sites (SiteIdentifier TEXT); INSERT INTO Sites VALUES ('x')"));
        else
            QVERIFY(WriteVersionFile(MainFile(), kind.toInt()));
        const QByteArray original = ReadBytes(MainFile());
        QVERIFY(!original.isEmpty());
        // One second of slack on each side, because the name holds whole seconds only.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

        AlignmentDatabaseManager manager;
        manager.Construct(&m_application);
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        // The old file is kept beside the new one, byte for byte, under a name that says
        // when it was set aside.
        const QStringList moved = SetAside();
        QCOMPARE(moved.size(), 1);
        const QRegularExpressionMatch name =
            QRegularExpression(QStringLiteral("^tarvell\\.sqlite\\.unreadable-(\\d{8}T\\d{6})Z$")).match(moved.first());
        QVERIFY2(name.hasMatch(), qPrintable(moved.first()));
        // The name has no zone, so the parsed time is marked UTC to compare with the UTC bounds.
        QDateTime stamp = QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMdd'T'HHmmss"));
        stamp.setTimeSpec(Qt::UTC);
        // before is truncated to its whole second: 12:00:00.700 minus one second becomes
        // 11:59:59.000, the earliest name the manager could have written.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
        QCOMPARE(ReadBytes(Host(moved.first())), original);

        QVERIFY(manager.GetDatabase());
        QCOMPARE(manager.GetDatabase()->Version(), 7u);
        QCOMPARE(FileVersion(MainFile()), 7u);
        QVERIFY(manager.GetDatabase()->GetSiteIdentifiers().isEmpty());
        QVERIFY(QFile::exists(PathLengthFile()));

        const QStringList errors = Errors();
        // QStringList::value gives an empty string past the end, so a missing message fails the
        // comparison instead of stopping the test.
        QCOMPARE(errors.value(0), reason);
        QCOMPARE(errors.value(1), QStringLiteral("Database file moved aside to ") + moved.first());
        QCOMPARE(errors.size(), 2);
        QVERIFY(m_log.errors.first().sourceFile.endsWith(QLatin1String("AlignmentDatabaseManager.cpp")));
    }

    void aFileSetAsideEarlierKeepsItsName()
    {
        // Files set aside in this second and the next two already exist: none is replaced.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList earlier;
        // Names stamped now, now+1 s and now+2 s already exist with their own names as content.
        // The manager must pick a name that is not taken, and it must overwrite none of them.
        for (int second = 0; second < 3; ++second) {
            const QString name = QStringLiteral("tarvell.sqlite.unreadable-")
                                 + now.addSecs(second).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            QVERIFY(WriteBytes(Host(name), name.toLatin1()));
            earlier.append(name);
        }
        QVERIFY(WriteVersionFile(MainFile(), 99));
        const QByteArray original = ReadBytes(MainFile());

        AlignmentDatabaseManager manager;
        manager.Construct(&m_application);

        for (const QString& name : earlier)
            QCOMPARE(ReadBytes(Host(name)), name.toLatin1());
        QStringList moved = SetAside();
        for (const QString& name : earlier)
            moved.removeOne(name);
        // Exactly one new file besides the three that existed before, and it holds the original
        // main file.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(ReadBytes(Host(moved.first())), original);
        QVERIFY(manager.GetDatabase());
    }

    void aMainFileThatCannotBeMovedIsLeftAlone()
    {
        QVERIFY(WriteVersionFile(MainFile(), 99));
        const QByteArray original = ReadBytes(MainFile());
        QFile::Permissions folderPermissions = QFile::permissions(Host(QString()));
        // The folder becomes read-and-enter only for its owner. The probe write checks whether
        // this user can still create files anyway; if so, the test cannot run and is skipped.
        QVERIFY(QFile::setPermissions(Host(QString()), QFile::ReadOwner | QFile::ExeOwner));
        if (QFile(Host(QStringLiteral("probe"))).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(Host(QString()), folderPermissions);
            QFile::remove(Host(QStringLiteral("probe")));
            QSKIP("the folder stays writable for this user");
        }

        AlignmentDatabaseManager manager;
        manager.Construct(&m_application);
        // Permissions are restored before any check, so that a failing check cannot leave the
        // folder unwritable for the next test's init.
        QVERIFY(QFile::setPermissions(Host(QString()), folderPermissions));

        // When the main file cannot be moved aside, no database is handed out and the file is kept
        // as it was.
        QVERIFY(manager.GetDatabase() == nullptr);
        QCOMPARE(ReadBytes(MainFile()), original);
        QVERIFY(SetAside().isEmpty());
        QVERIFY(Errors().contains(QStringLiteral("Unable to move the database file aside, running without a database")));
    }

    void olderFileWhoseUpgradeFailsIsServedByItsVersion()
    {
        // A version-3 file without the tables of its schema: the first step fails.
        QVERIFY(WriteVersionFile(MainFile(), 3));
        const QByteArray original = ReadBytes(MainFile());

        QTest::ignoreMessage(QtDebugMsg, "Read database version: 3");
        AlignmentDatabaseManager manager;
        manager.Construct(&m_application);

        QVERIFY(manager.GetDatabase());
        QCOMPARE(manager.GetDatabase()->Version(), 3u);
        QCOMPARE(ReadBytes(MainFile()), original);
        // No temporary upgrade file may be left in the folder.
        QVERIFY(!QFile::exists(Host(QStringLiteral("TemporaryDB.sqlite"))));
        QVERIFY(SetAside().isEmpty());
        QCOMPARE(manager.GetDatabase()->GetSiteIdentifiers(), QVector<QString>{QStringLiteral("North Ridge")});
        // The upgrade is announced, the failing step is named, and the file is then served
        // unchanged by the version-3 schema.
        QCOMPARE(Errors(), QStringList({QStringLiteral("Upgrading database version"),
                                        QStringLiteral("Database conversion 3 to 4 failed")}));
    }

    void version1FileIsUpgradedOnceAtStart()
    {
        // Built from the real version-1 fixture scripts, so every real upgrade step runs.
        QVERIFY(BuildFixture(MainFile(), 1));

        {
            AlignmentDatabaseManager manager;
            manager.Construct(&m_application);
            QVERIFY(manager.GetDatabase());
            QCOMPARE(manager.GetDatabase()->Version(), 7u);
            QCOMPARE(FileVersion(MainFile()), 7u);
            QCOMPARE(Errors().value(0), QStringLiteral("Upgrading database version"));
            // Rows from the fixture scripts must survive all six steps.
            QVERIFY(manager.GetDatabase()->GetSiteIdentifiers().contains(QStringLiteral("Montréal")));
            QCOMPARE(Number(MainFile(), "SELECT count(*) FROM AntennaAlignment"), 4);
            QVERIFY(!QFile::exists(Host(QStringLiteral("TemporaryDB.sqlite"))));
        }

        // The next start finds the newest version and changes nothing.
        const QByteArray upgraded = ReadBytes(MainFile());
        m_log.errors.clear();
        AlignmentDatabaseManager again;
        again.Construct(&m_application);
        QCOMPARE(again.GetDatabase()->Version(), 7u);
        QVERIFY(!Errors().contains(QStringLiteral("Upgrading database version")));
        QCOMPARE(ReadBytes(MainFile()), upgraded);
    }

    void aFailingStepLeavesTheFileAtTheVersionItReached()
    {
        QVERIFY(BuildFixture(MainFile(), 3));
        PluggedManager manager;
        // Only the 5-to-6 step is replaced, by one that fails. The real steps 3 and 4 run first,
        // so the file ends at version 5 and is opened by the real version-5 class.
        manager.SetConverter(5, [](QString&) { return false; });
        manager.Construct(&m_application);

        QCOMPARE(FileVersion(MainFile()), 5u);
        QVERIFY(dynamic_cast<AlignmentDatabaseVersion5*>(manager.GetDatabase()));
        QCOMPARE(manager.GetDatabase()->Version(), 5u);
        QCOMPARE(Errors().value(1), QStringLiteral("Database conversion 5 to 6 failed"));
        QVERIFY(manager.GetDatabase()->GetPathIdentifiers().contains(QStringLiteral("P-100")));
    }

    void latin1TextsOfANewestFileAreRewrittenOnce()
    {
        std::unique_ptr<AlignmentDatabaseVersion7> earlier(AlignmentDatabaseVersion7::Create(MainFile(), PathLengthFile()));
        // One identifier is stored from a hex blob cast to text, the other as an ordinary literal.
        // Both must read back as the expected strings, and the rewrite must happen only on the
        // first start.
        QVERIFY(Execute(MainFile(), "INSERT INTO Sites (SiteIdentifier) VALUES (CAST(X'4D6F6E7472E9616C' AS TEXT)), "
                                    "('Zürich')"));
        {
            AlignmentDatabaseManager manager;
            manager.Construct(&m_application);
            QCOMPARE(manager.GetDatabase()->GetSiteIdentifiers(),
                     (QVector<QString>{QStringLiteral("Montréal"), QStringLiteral("Zürich")}));
        }
        const QByteArray rewritten = ReadBytes(MainFile());
        AlignmentDatabaseManager again;
        again.Construct(&m_application);
        // The second start must not touch the file again.
        QCOMPARE(ReadBytes(MainFile()), rewritten);
    }

    void upgradeStepsAndTheSchemaOpenedAfterThem_data()
    {
        QTest::addColumn<int>("startVersion");
        // Step n converts version n to n+1. A failingStep of 0 matches no step, so every step
        // succeeds.
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<bool>("failureWrecksFile");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<unsigned>("openedVersion");
        QTest::addColumn<QStringList>("errors");

        // The manager's own "1 to version 3" message is logged, but every converter from 1 to 6 is
        // still called.
        QTest::newRow("version 1, every step") << 1 << 0 << false << QList<int>{1, 2, 3, 4, 5, 6} << 7u
                                               << QStringList{"Upgrading database version",
                                                              "Converting database version 1 to version 3"};
        QTest::newRow("version 6, last step") << 6 << 0 << false << QList<int>{6} << 7u
                                              << QStringList{"Upgrading database version"};
        QTest::newRow("version 5, 5 to 6 fails") << 5 << 5 << false << QList<int>{5} << 5u
                                                 << QStringList{"Upgrading database version",
                                                                "Database conversion 5 to 6 failed"};
        // The file was converted part of the way: it is opened as what it now is.
        QTest::newRow("version 3, 4 to 5 fails") << 3 << 4 << false << QList<int>{3, 4} << 4u
                                                 << QStringList{"Upgrading database version",
                                                                "Database conversion 4 to 5 failed"};
        QTest::newRow("version 1, 6 to 7 fails") << 1 << 6 << false << QList<int>{1, 2, 3, 4, 5, 6} << 6u
                                                 << QStringList{"Upgrading database version",
                                                                "Converting database version 1 to version 3",
                                                                "Database conversion 6 to 7 failed"};
        // A step that fails and leaves no readable file: set aside, a new file is started.
        QTest::newRow("version 2, 2 to 3 wrecks the file")
            << 2 << 2 << true << QList<int>{2} << 7u
            << QStringList{"Upgrading database version", "Database conversion 2 to 3 failed",
                           "No database found, creating with newest version"};
    }

    void upgradeStepsAndTheSchemaOpenedAfterThem()
    {
        QFETCH(int, startVersion);
        QFETCH(int, failingStep);
        QFETCH(bool, failureWrecksFile);
        QFETCH(QList<int>, steps);
        QFETCH(unsigned, openedVersion);
        QFETCH(QStringList, errors);

        QVERIFY(WriteVersionFile(MainFile(), startVersion));
        PluggedManager manager;
        manager.PlugOlderSchemas();
        QList<int> ran;
        for (unsigned step = 1; step <= 6; ++step) {
            // ran and the row's data are captured by reference, step by value. Each converter
            // records its step and then either fails or writes the next version into the Version
            // row.
            manager.SetConverter(step, [&, step](QString& path) {
                ran.append(int(step));
                if (int(step) == failingStep) {
                    if (failureWrecksFile)
                        WriteBytes(path, "half written");
                    return false;
                }
                // For example, step 3 writes VersionNumber = 4, which the manager then reads as
                // the version reached.
                const QByteArray sql = "UPDATE Version SET VersionNumber = " + QByteArray::number(step + 1);
                return Execute(path, sql.constData());
            });
        }

        manager.Construct(&m_application);

        QCOMPARE(ran, steps);
        QVERIFY(manager.GetDatabase());
        QCOMPARE(manager.GetDatabase()->Version(), openedVersion);
        // Only the leading messages are compared; the manager may log more after them.
        QCOMPARE(Errors().mid(0, errors.size()), errors);
        QCOMPARE(SetAside().size(), failureWrecksFile ? 1 : 0);
        if (!failureWrecksFile) {
            // The converted file keeps what it stored.
            QCOMPARE(FileVersion(MainFile()), openedVersion);
            QCOMPARE(Number(MainFile(), "SELECT count(*) FROM Sites WHERE SiteIdentifier='North Ridge'"), 1);
        }
    }

    void shutdownClosesAndReleasesTheDatabase()
    {
        std::unique_ptr<AlignmentDatabaseVersion7> earlier(AlignmentDatabaseVersion7::Create(MainFile(), PathLengthFile()));
        Tracker tracker;
        {
            PluggedManager manager;
            // The version-7 open function is replaced so that the tracker sees each database
            // object the manager creates and closes.
            manager.SetOpenFunction(7, [&tracker](const QString& main, const QString& second) {
                return AlignmentDatabaseManager::Own(new TrackedDatabase(main, second, &tracker));
            });
            manager.Construct(&m_application);
            QCOMPARE(tracker.alive, QStringList({MainFile(), PathLengthFile()}));
            QVERIFY(manager.GetDatabase());

            // Shutdown closes the main database once and releases it. The path-length object stays
            // alive until the manager itself is destroyed.
            manager.Shutdown();
            QVERIFY(manager.GetDatabase() == nullptr);
            QCOMPARE(tracker.closes, 1);
            // The path-length database is not closed; it goes with the manager.
            QCOMPARE(tracker.alive, QStringList({PathLengthFile()}));

            // A second Shutdown has nothing to close.
            manager.Shutdown();
            QCOMPARE(tracker.closes, 1);
        }
        QVERIFY(tracker.alive.isEmpty());

        // A manager destroyed while it holds a database shuts down first.
        {
            PluggedManager manager;
            manager.SetOpenFunction(7, [&tracker](const QString& main, const QString& second) {
                return AlignmentDatabaseManager::Own(new TrackedDatabase(main, second, &tracker));
            });
            manager.Construct(&m_application);
            // Both objects are alive when the manager goes out of scope without Shutdown;
            // destroying it closes the main database and frees both objects.
            QCOMPARE(tracker.alive.size(), 2);
        }
        QCOMPARE(tracker.closes, 2);
        QVERIFY(tracker.alive.isEmpty());
    }

    void withoutALogErrorsGoToTheDebugOutput()
    {
        QVERIFY(WriteVersionFile(MainFile(), 99));
        // This application has a path manager but no log, so the manager's errors are expected as
        // debug output, which the ignoreMessage calls require.
        FakeApplicationModel noLog;
        noLog.pathManager = m_paths.get();
        QTest::ignoreMessage(QtDebugMsg, "Rebuilding database due to inability to read version");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Database file moved aside to ")));

        AlignmentDatabaseManager manager;
        manager.Construct(&noLog);
        QVERIFY(manager.GetDatabase());
        // Without a log, the unreadable file is still moved aside and a new database is opened.
        QCOMPARE(SetAside().size(), 1);
    }
};

TARVELL_TEST_MAIN(TestAlignmentDatabaseManager)
#include "tst_alignmentdatabasemanager.moc"

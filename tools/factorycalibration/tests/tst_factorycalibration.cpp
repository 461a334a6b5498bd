// tarvell-factory-calibration on the roots the desktop run meets: a fresh one, one that an
// earlier run left (the technician's preferences stay), one of an older schema (left to
// the program's upgrade), and none at all.

#include "TestPaths.h"

#include <TarvellTest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace
{
// The exit code stays -1 when the program does not finish within the wait or does not exit
// normally.
struct Run
{
    int exitCode = -1;
    QByteArray errors;
};

Run runProgram(const QString& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited TARVELL_ROOT is removed so that an empty root really runs the program without
    // one, whatever the caller's environment holds.
    environment.remove(QStringLiteral("TARVELL_ROOT"));
    if (!root.isEmpty())
        environment.insert(QStringLiteral("TARVELL_ROOT"), root);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(TestPaths::Program(), QStringList());
    Run run;
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    // Standard error is kept so that failed checks can print the program's message.
    run.errors = program.readAllStandardError();
    return run;
}

QString mainFile(const QTemporaryDir& root)
{
    // The test expects the program's database folder to map to this path under the root.
    return root.filePath(QStringLiteral("opt/tarvell/database/tarvell.sqlite"));
}

// The sqlite3 shell on the file, the statements on its input: its output, trimmed.
QString sqlite(const QString& file, const QString& statements)
{
    QProcess shell;
    // The statements are written to the shell's standard input. The file is created if it does not
    // exist yet, which is how a fixture database gets built.
    shell.start(QStringLiteral("sqlite3"), {file});
    shell.write(statements.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromLocal8Bit(shell.readAllStandardError());
    // Trimming removes the trailing newline, so single values compare directly and statements with
    // no output compare equal to an empty string.
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

QString today()
{
    // This is the same date format the program stores.
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

// The sqlite3 shell joins the columns with "|", for example "1|<today>|1.0|tvl001".
const QString Calibration = QStringLiteral(
    "SELECT AccelerometerCalibrated, CalibrationDate, AzimuthThreshold, UserTechId FROM Preferences;");
}

class TestFactoryCalibration : public QObject
{
    Q_OBJECT

private slots:
    void aFreshRootLeavesTheFactoryCalibrated()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const Run run = runProgram(root.path());
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // A fresh root gets a schema-7 database that passes the integrity check. Only the flag and
        // the date differ from the preference defaults the program writes.
        QCOMPARE(sqlite(mainFile(root), QStringLiteral("SELECT VersionNumber FROM Version;")), QStringLiteral("7"));
        QCOMPARE(sqlite(mainFile(root), QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(sqlite(mainFile(root), Calibration), QStringLiteral("1|%1|1.0|tvl001").arg(today()));
        // The path-length database is created next to the main one.
        QVERIFY(QFile::exists(root.filePath(QStringLiteral("opt/tarvell/database/tarvell_pathlength.sqlite"))));
    }

    // A root an earlier run left: the flag is set once, and nothing else the technician
    // chose changes; a calibrated root is not written at all.
    void anEarlierRootKeepsItsPreferences()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QCOMPARE(runProgram(root.path()).exitCode, 0);
        // This resets the flag and changes other preferences and the date, so the second run must
        // set the flag and today's date while keeping 2.5 and tech9.
        QCOMPARE(sqlite(mainFile(root),
                        QStringLiteral("UPDATE Preferences SET AccelerometerCalibrated = 0, AzimuthThreshold = 2.5, "
                                       "UserTechId = 'tech9', CalibrationDate = '03/04/2025';")),
                 QString());
        QCOMPARE(runProgram(root.path()).exitCode, 0);
        QCOMPARE(sqlite(mainFile(root), Calibration), QStringLiteral("1|%1|2.5|tech9").arg(today()));

        // The flag is still 1, so an old date written here must survive the third run, which shows
        // that the program does not write to a calibrated database.
        QCOMPARE(sqlite(mainFile(root), QStringLiteral("UPDATE Preferences SET CalibrationDate = '03/04/2025';")),
                 QString());
        QCOMPARE(runProgram(root.path()).exitCode, 0);
        QCOMPARE(sqlite(mainFile(root), Calibration), QStringLiteral("1|03/04/2025|2.5|tech9"));
    }

    void anOlderSchemaIsLeftToTheUpgrade()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("opt/tarvell/database")));
        QFile schema(TestPaths::DatabaseFixtures() + QStringLiteral("/schema_v5.sql"));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        // The database is built from the version-5 fixture script. Empty output means the script
        // ran without error.
        QCOMPARE(sqlite(mainFile(root), QString::fromUtf8(schema.readAll())), QString());
        QFile before(mainFile(root));
        QVERIFY(before.open(QIODevice::ReadOnly));
        // This byte snapshot lets the check after the run prove that the program did not touch the
        // file at all.
        const QByteArray bytes = before.readAll();
        before.close();

        QCOMPARE(runProgram(root.path()).exitCode, 0);
        QFile after(mainFile(root));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QVERIFY(after.readAll() == bytes);
    }

    // Without a root the paths would be the instrument's own.
    void noRootIsRefused()
    {
        const Run run = runProgram(QString());
        // Exit status 2 and a message naming the variable show that the program stopped before it
        // mapped any path.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains("TARVELL_ROOT"), run.errors.constData());
    }
};

TARVELL_TEST_MAIN(TestFactoryCalibration)
#include "tst_factorycalibration.moc"

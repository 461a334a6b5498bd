// A process killed in the middle of saving or deleting never leaves a damaged file or half a
// measurement: a helper changes measurements in a loop and is killed with SIGKILL at
// random moments; afterwards both files pass SQLite's integrity check, every measurement
// is in both files or in neither, and every change the helper reported is there.
#include "AntennaAlignmentPdfReportData.h"
#include "DatabaseTestFixture.h"
#include "PathAlignmentPdfReportData.h"
#include "TarvellTest.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <csignal>
#include <sys/types.h>

using namespace DatabaseTest;

namespace
{
// Opened read-write, so that a journal left by the killed process is rolled back first.
QString IntegrityCheck(const QString& path)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close(connection);
        return QStringLiteral("cannot open");
    }
    QString result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else
        result = QString::fromUtf8(sqlite3_errmsg(connection));
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return result;
}

QSet<qint64> Keys(const QString& path, const QString& sql)
{
    QSet<qint64> keys;
    for (const QVariantList& row : Rows(path, sql))
        keys.insert(row.first().toLongLong());
    return keys;
}
} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving();
};

void TestCrashSafety::killedWhileSaving()
{
    Files files;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo() << "seed" << seed;
    QRandomGenerator random(seed);

    // Stored, deleted, and about to be deleted (the kill may come after the deletion's
    // commit but before its report).
    QSet<qint64> antennaStored, pathStored, antennaDeleted, pathDeleted, antennaTried, pathTried;
    int changes = 0;
    QElapsedTimer total;
    total.start();
    for (int run = 0; run < 8; ++run)
    {
        QProcess child;
        child.start(TestPaths::SaveLoopProgram(), {files.mainPath, files.secondPath});
        QVERIFY(child.waitForStarted());
        // Let it get going (on a loaded machine its start alone can take seconds: wait for
        // its first report), then kill it at a random moment.
        QByteArray output;
        QElapsedTimer starting;
        starting.start();
        while (!output.contains('\n') && starting.elapsed() < 30000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            output += child.readAllStandardOutput();
        }
        QTest::qWait(50 + int(random.bounded(450)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        output += child.readAllStandardOutput();

        for (const QByteArray& line : output.split('\n'))
        {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            const qint64 key = parts[1].toLongLong();
            if (parts[0] == "A")
                antennaStored.insert(key), ++changes;
            else if (parts[0] == "P")
                pathStored.insert(key), ++changes;
            else if (parts[0] == "DA")
                antennaDeleted.insert(key);
            else if (parts[0] == "DP")
                pathDeleted.insert(key);
            else if (parts[0] == "TA")
                antennaTried.insert(key);
            else if (parts[0] == "TP")
                pathTried.insert(key);
        }

        QCOMPARE(IntegrityCheck(files.mainPath), QStringLiteral("ok"));
        QCOMPARE(IntegrityCheck(files.secondPath), QStringLiteral("ok"));
        QVERIFY(Rows(files.mainPath, QStringLiteral("PRAGMA foreign_key_check")).isEmpty());

        // Each measurement wholly in both files or in neither.
        const QSet<qint64> antenna = Keys(files.mainPath, QStringLiteral("SELECT AntennaAlignmentKey FROM AntennaAlignment"));
        const QSet<qint64> path = Keys(files.mainPath, QStringLiteral("SELECT PathAlignmentKey FROM PathAlignment"));
        QCOMPARE(Keys(files.secondPath, QStringLiteral("SELECT AntennaAlignmentKey FROM AntennaAlignmentThresholds")), antenna);
        QCOMPARE(Keys(files.secondPath, QStringLiteral("SELECT PathAlignmentKey FROM PathAlignmentThresholds")), path);
        QCOMPARE(Count(files.mainPath, QStringLiteral("Orientation")), 2 * (antenna.size() + path.size()));
        QCOMPARE(Count(files.mainPath, QStringLiteral("Geolocation")), antenna.size() + 2 * path.size());
        QCOMPARE(Count(files.mainPath, QStringLiteral("Height")), antenna.size() + path.size());

        // Every reported change survived the kill.
        QVERIFY((antennaStored - antennaTried).subtract(antenna).isEmpty());
        QVERIFY((pathStored - pathTried).subtract(path).isEmpty());
        QVERIFY(QSet<qint64>(antennaDeleted).intersect(antenna).isEmpty());
        QVERIFY(QSet<qint64>(pathDeleted).intersect(path).isEmpty());

        // And every stored measurement reads.
        int read = 0;
        for (QString site : files.database->GetSiteIdentifiers())
        {
            std::unique_ptr<AntennaAlignmentPdfReportData> data(files.database->GetAlignmentReportDataForSite(site));
            QVERIFY(data);
            read += data->AlignmentData()->size();
        }
        for (const QString& pathName : files.database->GetPathIdentifiers())
        {
            std::unique_ptr<PathAlignmentPdfReportData> data(files.database->GetPathAlignmentReportDataForSite(pathName));
            QVERIFY(data);
            read += data->PathData()->size();
        }
        QCOMPARE(read, antenna.size() + path.size());
    }
    qInfo() << changes << "measurements stored in" << total.elapsed() << "ms";
    QVERIFY2(changes > 8, "the helper stored too few measurements to test anything");
}

TARVELL_TEST_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

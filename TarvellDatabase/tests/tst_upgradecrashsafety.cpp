// A power cut during the upgrade at start-up: a helper upgrading a large version-1 file is
// killed at random moments. Whenever it dies, the main file must be there, sound, of one
// version from 1 to 7, with every measurement; and the next start must finish the upgrade.
#include "LegacyDatabaseGenerator.h"
#include "OlderSchemaFixture.h"
#include "TarvellTest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

using namespace DatabaseTest;
using namespace OlderSchema;

namespace
{
constexpr int kAntennaMeasurements = 2000;
constexpr int kPathMeasurements = 200;
constexpr int kRuns = 5;

QString IntegrityCheck(const QString& path)
{
    return Value(path, QStringLiteral("PRAGMA integrity_check")).toString();
}
} // namespace

class TestUpgradeCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedUpgradeLeavesACompleteFile();
};

void TestUpgradeCrashSafety::killedUpgradeLeavesACompleteFile()
{
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("pristine.sqlite"));
    const QString main = dir.filePath(QStringLiteral("tarvell.sqlite"));
    QString error;
    QVERIFY2(LegacyDatabaseGenerator::WriteVersion1(pristine, LegacyDatabaseGenerator::Version1Script(),
                                                    kAntennaMeasurements, kPathMeasurements, 0.1, &error),
             qPrintable(error));

    // One whole upgrade first, to learn how long it takes here.
    QVERIFY(QFile::copy(pristine, main));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(QProcess::execute(TestPaths::UpgradeRunProgram(), {main}), 0);
    const qint64 whole = qMax<qint64>(clock.elapsed(), 20);
    QCOMPARE(Value(main, QStringLiteral("SELECT VersionNumber FROM Version")).toInt(), 7);

    QRandomGenerator random(20261212);
    QList<int> versionsSeen;
    for (int run = 0; run < kRuns; ++run)
    {
        QFile::remove(main);
        QVERIFY(QFile::copy(pristine, main));
        QFile::setPermissions(main, QFile::ReadOwner | QFile::WriteOwner);

        QProcess helper;
        helper.start(TestPaths::UpgradeRunProgram(), {main});
        QVERIFY(helper.waitForStarted());
        const int delay = int(random.bounded(quint32(whole)));
        if (!helper.waitForFinished(delay))
        {
            ::kill(pid_t(helper.processId()), SIGKILL);
            QVERIFY(helper.waitForFinished(10000));
        }

        const QString label = QStringLiteral("run %1 killed after %2 ms").arg(run).arg(delay);
        QVERIFY2(QFile::exists(main), qPrintable(label));
        QCOMPARE(IntegrityCheck(main), QStringLiteral("ok"));
        const int version = Value(main, QStringLiteral("SELECT VersionNumber FROM Version")).toInt();
        QVERIFY2(version >= 1 && version <= 7, qPrintable(label));
        versionsSeen << version;
        QCOMPARE(Count(main, QStringLiteral("AntennaAlignment")), kAntennaMeasurements);
        QCOMPARE(Count(main, QStringLiteral("PathAlignment")), kPathMeasurements);

        // The next start goes on from there.
        QCOMPARE(Upgrade(main, unsigned(version)), 7u);
        QCOMPARE(Count(main, QStringLiteral("AntennaAlignment")), kAntennaMeasurements);
        QVERIFY(!QFile::exists(TemporaryFile(main)));
    }
    qInfo() << "versions found after the kills:" << versionsSeen;
}

TARVELL_TEST_MAIN(TestUpgradeCrashSafety)
#include "tst_upgradecrashsafety.moc"

// A power cut or a crash while the jobs file is rewritten must never cost a work order:
// a child process rewrites the file in a loop and is killed at random moments; the file
// must then parse and be exactly one of the versions the child wrote.
#include "JobsFile.h"
#include "QtJson.h"
#include "TarvellTest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace
{
const char* const RewriteSwitch = "--rewrite-jobs-file";
const int VersionCount = 4;

// Version n: a few hundred kilobytes of work orders, so that a kill often lands while
// the bytes are on their way to the disk.
QJsonArray Version(int n)
{
    QJsonArray jobs;
    for (int i = 0; i < 300 + 150 * n; ++i) {
        jobs.append(QJsonObject{
            {QStringLiteral("workflow"), QJsonObject{{QStringLiteral("workOrderId"), QStringLiteral("WO-%1-%2").arg(n).arg(i)}}},
            {QStringLiteral("tests"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("AntennaAlign")},
                                                             {QStringLiteral("note"), QString(200, QLatin1Char('a' + n))}}}}});
    }
    return jobs;
}

QByteArray VersionBytes(int n)
{
    return QtJson::Indented(QJsonObject{{QStringLiteral("cdm"), Version(n)}});
}

// The child: rewrite the file with each version in turn until killed.
int RewriteForever(const QString& path)
{
    QVector<QJsonArray> versions;
    for (int n = 0; n < VersionCount; ++n)
        versions.append(Version(n));
    JobsFile file(path);
    for (int n = 0;; n = (n + 1) % VersionCount) {
        if (!file.Write(versions[n]))
            return 3;
    }
}
}

class TestJobsFileCrash : public QObject
{
    Q_OBJECT

private slots:
    void aKilledRewriteLeavesOneWholeVersion()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("tarvell-jobs.json"));
        QVector<QByteArray> versions;
        for (int n = 0; n < VersionCount; ++n)
            versions.append(VersionBytes(n));
        JobsFile file(path);
        QVERIFY(file.Write(Version(0)));

        for (int run = 0; run < 6; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(RewriteSwitch), path});
            QVERIFY(child.waitForStarted(10000));
            // Let it get going, then cut it off at a random moment.
            QThread::msleep(100 + QRandomGenerator::global()->bounded(400));
            QCOMPARE(child.state(), QProcess::Running);
            child.kill(); // SIGKILL: no clean-up of any kind
            QVERIFY(child.waitForFinished(10000));

            const QByteArray contents = [&] {
                QFile stored(path);
                return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
            }();
            QVERIFY2(versions.contains(contents), qPrintable(QStringLiteral("run %1: %2 bytes that are no version")
                                                                 .arg(run)
                                                                 .arg(contents.size())));
            bool read = false;
            QVERIFY(!file.ReadCdmArray(&read).isEmpty());
            QVERIFY(read);
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], RewriteSwitch) == 0) {
        QCoreApplication app(argc, argv);
        return RewriteForever(QString::fromLocal8Bit(argv[2]));
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QCoreApplication app(argc, argv);
    TestJobsFileCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_jobsfilecrash.moc"

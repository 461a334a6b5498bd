#include "ProgramOutput.h"
#include "ReportFixture.h"

#include "AtomicFile.h"
#include "TarvellTest.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/types.h>

namespace
{
// Set in a child: the instrument root it shares with the test, where it saves until killed.
const char* const SaveLoopRoot = "TARVELL_SAVE_LOOP_ROOT";

// What the office reads of every report under the folder, in Python: each PDF's checksum
// trailer, each CSV as a spreadsheet reads it, each JSON report and side file parsed.
QString CheckReports(const QString& reports)
{
    static const char script[] =
        "import csv, io, json, os, sys, zlib\n"
        "for folder, dirs, files in os.walk(sys.argv[1]):\n"
        "    for name in files:\n"
        "        path = os.path.join(folder, name)\n"
        "        b = open(path, 'rb').read()\n"
        "        if name.endswith('.pdf'):\n"
        "            pdf, t = b[:-9], b[-9:]\n"
        "            if not (t[:4] == bytes.fromhex('D2E6C9E4') and t[4:8] == zlib.crc32(pdf).to_bytes(4, 'big') and t[8:] == b'*'):\n"
        "                sys.exit('trailer ' + path)\n"
        "        elif name.endswith('.csv'):\n"
        "            list(csv.reader(io.StringIO(b.decode('utf-8'), newline='')))\n"
        "        elif name.endswith('.json') or name.endswith('.metadata'):\n"
        "            json.loads(b)\n"
        "print('ok')\n";
    int code = -1;
    const QString output = ProgramOutput(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral("-c"), QString::fromLatin1(script), reports}, &code);
    return code == 0 ? output.trimmed() : output;
}

QStringList Temporaries(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(AtomicFile::TemporarySuffix())))
            found << path;
    }
    return found;
}

// The child: saves measurements of S1 one after another until it is killed.
int SaveLoop()
{
    ReportFixture f(false);
    for (int i = 0;; ++i) {
        f.orientation.orientation.UpdateOrientation(float(90 + i % 10), 2.0f, 0.5f);
        if (!f.Save())
            return 3;
        // Tells the test that at least one save is whole.
        fputs("saved\n", stdout);
        fflush(stdout);
    }
}
}

class TestReportManagerCrash : public QObject
{
    Q_OBJECT

private slots:
    // Saves killed at any moment: every report under its final name is a whole one, old or
    // new; the database is sound; the next start clears the temporaries; the next save
    // rebuilds the reports from every stored measurement.
    void aSaveKilledAtAnyMomentLeavesWholeReports()
    {
        {
            ReportFixture first(false);
            QVERIFY(first.Save());
        }
        QRandomGenerator random(20261212);
        const int runs = 20;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(SaveLoopRoot), qEnvironmentVariable("TARVELL_ROOT"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForStarted(10000));
            // Sometimes before the first save ends, mostly in the middle of a later one.
            if (run % 4 != 0)
                QVERIFY(child.waitForReadyRead(60000));
            QTest::qWait(int(random.bounded(50, 700)));
            QCOMPARE(child.state(), QProcess::Running);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));

            const QString reports = DevicePath::Map(QStringLiteral("/opt/tarvell/backed/reports"));
            QCOMPARE(CheckReports(reports), QStringLiteral("ok"));
            int code = -1;
            const QString pdf = reports + QStringLiteral("/S1-A-Report/S1-A-Report.pdf");
            ProgramOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
            QVERIFY2(code == 0, qPrintable(QStringLiteral("qpdf --check %1 in run %2").arg(code).arg(run)));
            const QString database = DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite"));
            QCOMPARE(ProgramOutput(QStringLiteral("sqlite3"), {database, QStringLiteral("PRAGMA integrity_check")}, &code)
                         .trimmed(),
                     QStringLiteral("ok"));
        }

        // The next start, and its first save.
        ReportFixture next(false);
        QVERIFY(Temporaries(DevicePath::Map(QStringLiteral("/opt/tarvell/backed"))).isEmpty());
        QVERIFY(next.Save());
        const int stored = next.SiteMeasurementCount();
        QVERIFY(stored > runs / 2);
        QFile csv(next.SiteFolder().filePath("S1-A-Report.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().count("\r\n"), stored + 1);
        QCOMPARE(next.paths->Held(), 0);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(SaveLoopRoot)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TARVELL_ROOT", qgetenv(SaveLoopRoot));
        QApplication app(argc, argv);
        return SaveLoop();
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QApplication app(argc, argv);
    TestReportManagerCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportmanagercrash.moc"

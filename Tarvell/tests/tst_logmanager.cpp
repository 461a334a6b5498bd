/*
 * Runs LogManager against a device tree served by TestRoot, whose HostPath maps device paths onto
 * the host. Each test gets a fresh root and a RecordingProcessLauncher that records commands and
 * returns a set output. It is installed through a ScopedEffect, and a PathManager is handed to the
 * fake application model. Tests construct the log, write entries and send timer events to drive
 * the mirror tick. They then inspect the log folder, its mirror on the data partition and the
 * copies of system logs. They cover rotation, wipes, the export lock, kernel log saving and links
 * planted on the partition.
 */
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "LogManager.h"
#include "PathManager.h"
#include "ProcessLauncher.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <memory>

namespace
{
// Folder of the application's logs; tvllog.0 is the file being written.
const QString Logs = QStringLiteral("/var/logs/tarvell_logs/");
// Copy of the log folder on the data partition, written by the mirror tick.
const QString Mirror = QStringLiteral("/opt/tarvell/backed/.logs/tarvell_logs/");
const QString SystemLogs = QStringLiteral("/var/logs/");
const QString SystemLogCopies = QStringLiteral("/opt/tarvell/backed/.logs/");
// A file here marks the data partition as exported, and the tests expect both the tick and the
// wipe to leave the partition alone while it exists.
const QString ExportLock = QStringLiteral("/var/run/inotify-msd-lock");
}

class TestLogManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<RecordingProcessLauncher> m_launcher;
    std::unique_ptr<ScopedEffect<IProcessLauncher>> m_effect;
    std::unique_ptr<PathManager> m_paths;
    FakeApplicationModel m_application;

    // Lists plain and hidden files sorted by name, so the list comparisons are deterministic and
    // hidden strays such as ".hidden" are seen.
    QStringList Files(const QString& instrumentFolder) const
    {
        return QDir(m_root->HostPath(instrumentFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray Read(const QString& instrumentPath) const { return m_root->ReadFile(instrumentPath); }

    // What every application log file holds, oldest first.
    QByteArray WholeLog() const
    {
        QByteArray all;
        QStringList files = Files(Logs);
        // Descending names put tvllog.1 before tvllog.0, and tvllog.0 takes the newest entries, so
        // the concatenation runs oldest first.
        std::sort(files.begin(), files.end(), std::greater<QString>());
        for (const QString& name : files)
            all += Read(Logs + name);
        return all;
    }

    // sendEvent delivers the timer event at once, so the tick's copying has finished when Tick
    // returns.
    void Tick(LogManager& log)
    {
        QTimerEvent tick(1);
        QCoreApplication::sendEvent(&log, &tick);
    }

private slots:
    void init()
    {
        m_root = std::make_unique<TestRoot>();
        // /var/run must exist so the tests can create the export lock under it.
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
        m_launcher = std::make_unique<RecordingProcessLauncher>();
        // This becomes the dmesg output saved as the current kernel log at Construct.
        m_launcher->SetOutput("[    0.000000] Booting Linux\n");
        m_effect = std::make_unique<ScopedEffect<IProcessLauncher>>(DeviceEffects::Processes(), m_launcher.get());
        m_paths = std::make_unique<PathManager>();
        m_application.pathManager = m_paths.get();
    }

    void cleanup()
    {
        // The model's pointer is cleared before the PathManager is destroyed. The effect is
        // removed before the launcher it points to, and the root goes last.
        m_application.pathManager = nullptr;
        m_paths.reset();
        m_effect.reset();
        m_launcher.reset();
        m_root.reset();
    }

    // Construct shifts the previous current kernel log to last_dmesg_log and writes the new dmesg
    // output as current. It copies the system logs, opens tvllog.0 and mirrors it, and leaves the
    // storage unlocked.
    void constructOpensTheLogAndSavesKernelAndSystemLogs()
    {
        QVERIFY(m_root->WriteFile(SystemLogs + QStringLiteral("messages"), "system start\n"));
        QVERIFY(m_root->WriteFile(SystemLogs + QStringLiteral("cur_dmesg_log"), "previous start\n"));
        QVERIFY(m_root->WriteFile(SystemLogs + QStringLiteral("last_dmesg_log"), "start before that\n"));

        LogManager log;
        log.Construct(&m_application);

        QVERIFY(m_launcher->Commands().contains("dmesg"));
        QCOMPARE(Read(SystemLogs + QStringLiteral("cur_dmesg_log")), QByteArray("[    0.000000] Booting Linux\n"));
        QCOMPARE(Read(SystemLogs + QStringLiteral("last_dmesg_log")), QByteArray("previous start\n"));
        QCOMPARE(Files(SystemLogCopies), QStringList({"cur_dmesg_log", "last_dmesg_log", "messages"}));
        QCOMPARE(Read(SystemLogCopies + QStringLiteral("messages")), QByteArray("system start\n"));
        QCOMPARE(Files(Logs), QStringList{"tvllog.0"});
        QCOMPARE(Files(Mirror), QStringList{"tvllog.0"});
        QVERIFY(!m_paths->IsStorageLocked());
    }

    void entriesAreWrittenAsSingleLines_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("expected");
        // Error entries are prefixed with "file:line: ".
        QTest::newRow("error entry") << true << QStringLiteral("boom") << QByteArray("x.cpp:42: boom\n");
        QTest::newRow("text") << false << QStringLiteral("GNSS receiver connected") << QByteArray("GNSS receiver connected\n");
        QTest::newRow("empty text") << false << QString() << QByteArray("\n");
        // The message is written as text, not used as a format, so percent sequences appear
        // unchanged.
        QTest::newRow("percent signs kept") << false << QStringLiteral("100% %s %d") << QByteArray("100% %s %d\n");
    }

    void entriesAreWrittenAsSingleLines()
    {
        QFETCH(bool, error);
        QFETCH(QString, message);
        QFETCH(QByteArray, expected);
        LogManager log;
        log.Construct(&m_application);
        if (error)
            log.LogError(message, "x.cpp", 42);
        else
            log.AppendToLog(message);
        QCOMPARE(Read(Logs + QStringLiteral("tvllog.0")), expected);
    }

    void anErrorWithoutSourceFileWritesNothing()
    {
        LogManager log;
        log.Construct(&m_application);
        // A null source file drops the error entry entirely; the file holds only the next line.
        log.LogError(QStringLiteral("boom"), nullptr, 42);
        log.AppendToLog(QStringLiteral("next"));
        QCOMPARE(Read(Logs + QStringLiteral("tvllog.0")), QByteArray("next\n"));
    }

    void theLogRotatesAndKeepsWriting()
    {
        LogManager log;
        log.Construct(&m_application);
        QByteArray written;
        // Each line is 32 characters plus a newline, 33 bytes, so 500 lines make 16500 bytes, more
        // than the two files of about 8000 bytes can hold.
        for (int i = 0; i < 500; ++i) {
            const QString line = QStringLiteral("entry %1 of the rotation check").arg(i, 4, 10, QLatin1Char('0'));
            log.AppendToLog(line);
            written += line.toLatin1() + '\n';
        }
        // Two files of about 8000 bytes are kept; together they end with the newest entries
        // and hold no gap or duplicate.
        QCOMPARE(Files(Logs), QStringList({"tvllog.0", "tvllog.1"}));
        QVERIFY(Read(Logs + QStringLiteral("tvllog.1")).size() >= 8000);
        const QByteArray kept = WholeLog();
        QVERIFY(kept.size() > 8000);
        // The kept text being a suffix of everything written proves there is no gap or duplicate.
        // Starting with "entry " shows the cut falls on a line boundary.
        QVERIFY(written.endsWith(kept));
        QVERIFY(kept.startsWith("entry "));
    }

    void removeAllLogsLeavesAWorkingLog()
    {
        LogManager log;
        log.Construct(&m_application);
        for (int i = 0; i < 400; ++i)
            log.AppendToLog(QStringLiteral("before the wipe, entry %1").arg(i));
        // A tick first, so the mirror holds both rotated files and the wipe has something to
        // remove.
        Tick(log);
        QCOMPARE(Files(Mirror), QStringList({"tvllog.0", "tvllog.1"}));

        QVERIFY(log.RemoveAllLogs());
        QVERIFY(Files(Mirror).isEmpty());
        QCOMPARE(Files(Logs), QStringList{"tvllog.0"});
        QCOMPARE(Read(Logs + QStringLiteral("tvllog.0")), QByteArray());
        QVERIFY(!m_paths->IsStorageLocked());
        // The wipe is expected to leave no lock file of its own under /var/run.
        QVERIFY(!QFileInfo::exists(m_root->HostPath(QStringLiteral("/var/run/tarvell-msd-lock"))));

        log.AppendToLog(QStringLiteral("after the wipe"));
        log.LogError(QStringLiteral("still logging"), "y.cpp", 7);
        QCOMPARE(Read(Logs + QStringLiteral("tvllog.0")), QByteArray("after the wipe\ny.cpp:7: still logging\n"));

        // A second wipe of a log that rotated in between works the same way.
        for (int i = 0; i < 400; ++i)
            log.AppendToLog(QStringLiteral("again, entry %1").arg(i));
        QVERIFY(log.RemoveAllLogs());
        log.AppendToLog(QStringLiteral("fresh"));
        QCOMPARE(WholeLog(), QByteArray("fresh\n"));
    }

    void anExportedPartitionIsLeftAlone()
    {
        LogManager log;
        log.Construct(&m_application);
        log.AppendToLog(QStringLiteral("kept"));
        QVERIFY(m_root->WriteFile(Mirror + QStringLiteral("stray"), "x"));
        QVERIFY(m_root->WriteFile(ExportLock, QByteArray()));

        // With the export lock present, the tick does not refresh the mirror and the wipe returns
        // false without touching the mirror, the stray file included.
        Tick(log);
        QVERIFY(!log.RemoveAllLogs());
        QCOMPARE(Files(Mirror), QStringList({"stray", "tvllog.0"}));
        QCOMPARE(Read(Mirror + QStringLiteral("tvllog.0")), QByteArray()); // mirrored at start, before "kept"
        QCOMPARE(Read(Logs + QStringLiteral("tvllog.0")), QByteArray("kept\n"));
        QVERIFY(!QFileInfo::exists(m_root->HostPath(QStringLiteral("/var/run/tarvell-msd-lock"))));
    }

    // A start while the partition is exported copies no system log onto it and mirrors
    // nothing: the kernel log is still kept in the volatile folder, which the next boot
    // empties, and the first tick once the partition is back writes the copies (and hides
    // the folder of the logs, which it made anew where the USB host had taken it away).
    void aStartWhileExportedCopiesAtTheFirstTickBack()
    {
        QVERIFY(m_root->WriteFile(SystemLogs + QStringLiteral("messages"), "system start\n"));
        QVERIFY(m_root->WriteFile(ExportLock, QByteArray()));
        LogManager log;
        log.Construct(&m_application);
        QVERIFY(m_launcher->Commands().contains("dmesg"));
        QVERIFY(QFileInfo::exists(m_root->HostPath(SystemLogs + QStringLiteral("cur_dmesg_log"))));
        QCOMPARE(Files(SystemLogCopies), QStringList());
        QCOMPARE(Files(Mirror), QStringList());
        Tick(log);
        QCOMPARE(Files(SystemLogCopies), QStringList());

        // Removing the copies folder acts out the host having taken it away, so the next tick has
        // to make it anew and hide it.
        QVERIFY(QDir(m_root->HostPath(SystemLogCopies)).removeRecursively());
        QVERIFY(QFile::remove(m_root->HostPath(ExportLock)));
        const QByteArray hide = "mattrib +h " + QFile::encodeName(QFileInfo(m_root->HostPath(SystemLogCopies)).absolutePath());
        // The hide commands are counted before the tick so that exactly one more is expected
        // afterwards.
        const int hidden = m_launcher->Commands().count(hide);
        Tick(log);
        QCOMPARE(Files(SystemLogCopies), QStringList({"cur_dmesg_log", "messages"}));
        QCOMPARE(Read(SystemLogCopies + QStringLiteral("messages")), QByteArray("system start\n"));
        QCOMPARE(Files(Mirror), QStringList{"tvllog.0"});
        QCOMPARE(m_launcher->Commands().count(hide), hidden + 1);
        QVERIFY(!m_paths->IsStorageLocked());

        // Once: the later ticks mirror the application's logs alone.
        QVERIFY(m_root->WriteFile(SystemLogs + QStringLiteral("later"), "x"));
        Tick(log);
        QCOMPARE(Files(SystemLogCopies), QStringList({"cur_dmesg_log", "messages"}));
        QCOMPARE(m_launcher->Commands().count(hide), hidden + 1);
    }

    void theMirrorTickReplacesTheMirror()
    {
        LogManager log;
        log.Construct(&m_application);
        log.AppendToLog(QStringLiteral("mirrored"));
        // A stray file and a hidden file in the mirror are both removed by the tick, which leaves
        // only the current log.
        QVERIFY(m_root->WriteFile(Mirror + QStringLiteral("stray"), "x"));
        QVERIFY(m_root->WriteFile(Mirror + QStringLiteral(".hidden"), "x"));

        Tick(log);
        QCOMPARE(Files(Mirror), QStringList{"tvllog.0"});
        QCOMPARE(Read(Mirror + QStringLiteral("tvllog.0")), QByteArray("mirrored\n"));
        QVERIFY(!m_paths->IsStorageLocked());
    }

    // The logs' folders lie on the data partition, which a USB host may change: a link in
    // the place of the mirror, of the folder of the logs, of a mirrored log or of a system
    // log's copy is removed itself, never followed; the logs are still mirrored and
    // copied, and nothing outside the partition is removed, emptied or written.
    void linksOnThePartitionAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("link");   // on the partition
        QTest::addColumn<QString>("target"); // outside it
        QTest::newRow("the mirror") << Mirror.chopped(1) << "";
        QTest::newRow("the folder of the logs") << SystemLogCopies.chopped(1) << "";
        QTest::newRow("a mirrored log") << Mirror + QStringLiteral("tvllog.0") << "tvllog.0";
        QTest::newRow("a system log's copy") << SystemLogCopies + QStringLiteral("syslog") << "syslog";
    }

    void linksOnThePartitionAreNeverFollowed()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QTemporaryDir outside;
        // Files outside the partition carry their own names as content, so any write, truncation
        // or removal through a link changes the snapshot.
        QVERIFY(QDir(outside.path()).mkpath(QStringLiteral("tarvell_logs")));
        for (const char* name : {"tvllog.0", "tvllog.1", "syslog", "tarvell_logs/tvllog.0"}) {
            QFile file(outside.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("outside " + QByteArray(name)) > 0);
        }
        // Snapshot of every file's path and content under the outside folder, sorted, for
        // comparison before and after.
        auto tree = [&outside] {
            QStringList files;
            QDirIterator walk(outside.path(), QDir::Files, QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                walk.next();
                QFile file(walk.filePath());
                files << walk.filePath() + QLatin1Char('=') +
                             QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            }
            files.sort();
            return files;
        };
        const QStringList before = tree();
        QVERIFY(m_root->WriteFile(SystemLogs + QStringLiteral("syslog"), "system"));
        const QString host = m_root->HostPath(link);
        // Whatever stands at the link's place is removed first, since QFile::link does not replace
        // an existing entry.
        if (QFileInfo(host).isDir())
            QVERIFY(QDir(host).removeRecursively());
        else
            QFile::remove(host);
        // An empty target links the whole outside folder in place of a folder; otherwise one
        // outside file stands in for one file.
        QVERIFY(QFile::link(target.isEmpty() ? outside.path() : outside.filePath(target), host));

        LogManager log;
        log.Construct(&m_application);
        log.AppendToLog(QStringLiteral("kept on the partition"));
        Tick(log);
        QCOMPARE(tree(), before);
        for (const QString& folder : {SystemLogCopies, Mirror}) {
            const QFileInfo info(m_root->HostPath(folder));
            QVERIFY(info.isDir() && !info.isSymLink());
        }
        // The log names the link that went, in one line before the text (a mirrored log's
        // link goes with the mirror's own files, unnamed).
        const QByteArray mirrored = Read(Mirror + QStringLiteral("tvllog.0"));
        const QByteArray named = "A link stood at " + QFile::encodeName(host) + ", ";
        // Two lines when the log names the removed link, one when the link was a mirrored log
        // removed with the mirror's own files.
        QCOMPARE(mirrored.count('\n'), target == "tvllog.0" ? 1 : 2);
        QCOMPARE(mirrored.contains(named), target != "tvllog.0");
        QVERIFY(mirrored.endsWith("kept on the partition\n"));
        QVERIFY(!QFileInfo(m_root->HostPath(Mirror + QStringLiteral("tvllog.0"))).isSymLink());
        QCOMPARE(Read(SystemLogCopies + QStringLiteral("syslog")), QByteArray("system"));
        QVERIFY(!QFileInfo(m_root->HostPath(SystemLogCopies + QStringLiteral("syslog"))).isSymLink());

        // The wipe also has to leave the outside tree unchanged.
        QVERIFY(log.RemoveAllLogs());
        QVERIFY(Files(Mirror).isEmpty());
        QCOMPARE(tree(), before);
        QVERIFY(!m_paths->IsStorageLocked());
    }

    void kernelLogOfEachStartIsKept()
    {
        LogManager log;
        log.Construct(&m_application);
        QCOMPARE(Read(SystemLogs + QStringLiteral("cur_dmesg_log")), QByteArray("[    0.000000] Booting Linux\n"));

        // The next start: this start's kernel log becomes the previous one.
        m_launcher->SetOutput("[    0.000000] Second boot\n");
        // SaveKernelLog repeats the start-up step: the current file becomes last_dmesg_log and the
        // new output becomes current.
        QVERIFY(log.SaveKernelLog());
        QCOMPARE(Read(SystemLogs + QStringLiteral("cur_dmesg_log")), QByteArray("[    0.000000] Second boot\n"));
        QCOMPARE(Read(SystemLogs + QStringLiteral("last_dmesg_log")), QByteArray("[    0.000000] Booting Linux\n"));

        // No output (as on a host, or a failed dmesg): an empty file and a failure.
        m_launcher->SetOutput(QByteArray());
        // Empty output still shifts the current file to last and writes an empty current file, but
        // the call returns false.
        QVERIFY(!log.SaveKernelLog());
        QVERIFY(QFileInfo::exists(m_root->HostPath(SystemLogs + QStringLiteral("cur_dmesg_log"))));
        QCOMPARE(Read(SystemLogs + QStringLiteral("cur_dmesg_log")), QByteArray());
        QCOMPARE(Read(SystemLogs + QStringLiteral("last_dmesg_log")), QByteArray("[    0.000000] Second boot\n"));
        QVERIFY(!m_paths->IsStorageLocked());
    }

    void aLogThatCannotOpenTriesAgainOnTheNextWrite()
    {
        // Without the log folder, Construct fails to open tvllog.0. ignoreMessage both silences
        // the expected debug message and requires it.
        QVERIFY(QDir(m_root->HostPath(Logs)).removeRecursively());
        LogManager log;
        QTest::ignoreMessage(QtDebugMsg, "Opening log failed");
        log.Construct(&m_application);
        // Nothing can hold this line, so it is lost and not kept for later.
        log.AppendToLog(QStringLiteral("lost"));

        QVERIFY(QDir().mkpath(m_root->HostPath(Logs)));
        // The next write retries the open, so the file holds only the line written after the
        // folder returns.
        log.AppendToLog(QStringLiteral("found"));
        QCOMPARE(Read(Logs + QStringLiteral("tvllog.0")), QByteArray("found\n"));
    }

    void writesBeforeConstructFailQuietly()
    {
        LogManager log;
        // WriteLogLine takes a printf-style format. Before Construct it and RemoveAllLogs return
        // false and create no file.
        QVERIFY(!log.WriteLogLine("%s\n", "too early"));
        QVERIFY(!log.RemoveAllLogs());
        QVERIFY(Files(Logs).isEmpty());
    }
};

TARVELL_TEST_MAIN(TestLogManager)
#include "tst_logmanager.moc"

/*
 * Checks DebugFileLogger, which writes timestamped entries to a file named by an instrument path
 * that DevicePath::Map turns into a host path. Tests cover the entry format, appending to existing
 * content, creating the default file only when its folder exists, refusing to write through links
 * and FIFOs, and a path that is a folder. log() is expected to return 0 in every case.
 */
#include "DebugFileLogger.h"
#include "DevicePath.h"
#include "FifoDeadline.h"
#include "PartitionFiles.h"
#include "TarvellTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare the same.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray readHostFile(const QString& instrumentPath)
{
    return readFile(DevicePath::Map(instrumentPath));
}

bool makeInstrumentFolder(const QString& instrumentPath)
{
    return QDir().mkpath(DevicePath::Map(instrumentPath));
}
}

class TestDebugFileLogger : public QObject
{
    Q_OBJECT

private slots:
    void entriesEachStartOnANewLineWithTheirLocalTime()
    {
        QVERIFY(makeInstrumentFolder("/opt/tarvell/backed"));
        DebugFileLogger logger(QByteArray("/opt/tarvell/backed/log.txt"));
        // Constructing the logger does not create the file; the first entry does.
        QVERIFY(!QFile::exists(DevicePath::Map("/opt/tarvell/backed/log.txt")));

        // One second of margin on each side, because the parsed stamps keep only whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(logger.log("a"), 0);
        QCOMPARE(logger.log(QString::fromUtf8("b \xc2\xb0")), 0);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QByteArray contents = readHostFile("/opt/tarvell/backed/log.txt");
        // Each entry starts with a newline, then the bracketed local time with milliseconds, then
        // the text. The file therefore begins with a newline and has none at its end.
        const QRegularExpression entries(
            "^\\n\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d):(\\d{3})\\]: a"
            "\\n\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d):(\\d{3})\\]: b \xc2\xb0$");
        const QRegularExpressionMatch match = entries.match(QString::fromUtf8(contents));
        QVERIFY2(match.hasMatch(), contents.constData());
        QVERIFY(!contents.endsWith('\n'));
        for (int stamp : {1, 3}) {
            const QDateTime when = QDateTime::fromString(match.captured(stamp), "yyyy-MM-dd HH:mm:ss");
            QVERIFY(when.isValid());
            // before is truncated to the whole second, matching the parsed stamp, which drops
            // milliseconds.
            QVERIFY(when >= before.addMSecs(-before.time().msec()) && when <= after);
        }
    }

    void entriesAreAppendedToWhatTheFileHolds()
    {
        QVERIFY(makeInstrumentFolder("/opt/tarvell/backed"));
        QFile existing(DevicePath::Map("/opt/tarvell/backed/kept.txt"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier");
        existing.close();

        DebugFileLogger logger(QByteArray("/opt/tarvell/backed/kept.txt"));
        logger.log("later");
        const QByteArray contents = readHostFile("/opt/tarvell/backed/kept.txt");
        // Content without a trailing newline still gets the next entry on a line of its own.
        QVERIFY(contents.startsWith("earlier\n["));
        QVERIFY(contents.endsWith("]: later"));
    }

    void theDefaultFileIsCreatedWhenItsFolderExists()
    {
        const QString path = "/root/debuggerOutput.txt";
        QFile::remove(DevicePath::Map(path));
        {
            // No "/root" in this instrument root: nothing is created and nothing fails.
            DebugFileLogger logger;
            QVERIFY(!QFile::exists(DevicePath::Map(path)));
            QCOMPARE(logger.log("lost"), 0);
            QVERIFY(!QFile::exists(DevicePath::Map(path)));
        }
        QVERIFY(makeInstrumentFolder("/root"));
        DebugFileLogger logger;
        QCOMPARE(logger.path(), QByteArray("/root/debuggerOutput.txt"));
        QVERIFY(QFile::exists(DevicePath::Map(path)));
        QCOMPARE(readHostFile(path), QByteArray());
        logger.log("kept");
        QVERIFY(readHostFile(path).endsWith("]: kept"));
    }

    // What a USB host may leave at a log's name: a link, dangling or to a file of another
    // folder, or a FIFO. Nothing is written through it and no entry waits. The partition's
    // log clears it and starts a file of its own; a logger of a file off the partition
    // leaves it standing and writes nothing.
    void anEntryThatIsNoFileIsNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("onThePartition");
        // Each kind runs twice: once with the folder set as the partition root and once without.
        for (const char* kind : {"dangling link", "link to a file", "FIFO"}) {
            QTest::addRow("%s, partition log", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, off the partition", kind) << QString::fromLatin1(kind) << false;
        }
    }

    void anEntryThatIsNoFileIsNotWrittenThrough()
    {
        QFETCH(QString, kind);
        QFETCH(bool, onThePartition);
        QVERIFY(makeInstrumentFolder("/opt/tarvell/backed"));
        const QString name = DevicePath::Map("/opt/tarvell/backed/log.txt");
        QFile::remove(name);
        QTemporaryDir outside;
        const QString target = outside.filePath("target.txt");
        if (kind == "dangling link") {
            QVERIFY(QFile::link(target, name));
        } else if (kind == "link to a file") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
            file.close();
            QVERIFY(QFile::link(target, name));
        } else {
            // A writer opening a FIFO with no reader would wait, so FinishesWithin bounds the log
            // call to 2000 ms.
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        }
        // The entry's kind is recorded so the off-partition case can show it is left standing.
        const PartitionFiles::Kind before = PartitionFiles::KindOf(name);

        DebugFileLogger logger(QByteArray("/opt/tarvell/backed/log.txt"));
        if (onThePartition)
            logger.SetPartitionRoot(DevicePath::Map("/opt/tarvell/backed"));
        QVERIFY(FinishesWithin(2000, name, [&] { QCOMPARE(logger.log("entry"), 0); }));

        if (kind == "link to a file")
            QCOMPARE(readFile(target), QByteArray("kept"));
        else
            QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        if (onThePartition) {
            QCOMPARE(PartitionFiles::KindOf(name), PartitionFiles::Kind::File);
            QVERIFY(readHostFile("/opt/tarvell/backed/log.txt").endsWith("]: entry"));
        } else {
            QCOMPARE(PartitionFiles::KindOf(name), before);
        }
        QFile::remove(name);
    }

    void aPathThatCannotBeOpenedWritesNothing()
    {
        // A folder at a file-like name: opening it for writing fails, and the folder is left as it
        // was.
        QVERIFY(makeInstrumentFolder("/opt/tarvell/folder.txt"));
        DebugFileLogger logger(QByteArray("/opt/tarvell/folder.txt"));
        QCOMPARE(logger.log("text"), 0);
        QVERIFY(QFileInfo(DevicePath::Map("/opt/tarvell/folder.txt")).isDir());
    }
};

TARVELL_TEST_MAIN(TestDebugFileLogger)
#include "tst_debugfilelogger.moc"

#include "DebugFileLogger.h"
#include "DevicePath.h"
#include "TarvellTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace
{
QByteArray readHostFile(const QString& instrumentPath)
{
    QFile file(DevicePath::Map(instrumentPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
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
        QVERIFY(!QFile::exists(DevicePath::Map("/opt/tarvell/backed/log.txt")));

        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(logger.log("a"), 0);
        QCOMPARE(logger.log(QString::fromUtf8("b \xc2\xb0")), 0);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QByteArray contents = readHostFile("/opt/tarvell/backed/log.txt");
        const QRegularExpression entries(
            "^\\n\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d):(\\d{3})\\]: a"
            "\\n\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d):(\\d{3})\\]: b \xc2\xb0$");
        const QRegularExpressionMatch match = entries.match(QString::fromUtf8(contents));
        QVERIFY2(match.hasMatch(), contents.constData());
        QVERIFY(!contents.endsWith('\n'));
        for (int stamp : {1, 3}) {
            const QDateTime when = QDateTime::fromString(match.captured(stamp), "yyyy-MM-dd HH:mm:ss");
            QVERIFY(when.isValid());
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

    void aPathThatCannotBeOpenedWritesNothing()
    {
        QVERIFY(makeInstrumentFolder("/opt/tarvell/folder.txt"));
        DebugFileLogger logger(QByteArray("/opt/tarvell/folder.txt"));
        QCOMPARE(logger.log("text"), 0);
        QVERIFY(QFileInfo(DevicePath::Map("/opt/tarvell/folder.txt")).isDir());
    }
};

TARVELL_TEST_MAIN(TestDebugFileLogger)
#include "tst_debugfilelogger.moc"

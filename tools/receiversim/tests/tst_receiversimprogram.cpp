// tarvell-receiver-sim as the desktop run starts it: a scenario file served on
// a loopback port, faults from the file, an end by itself, and refusals of bad
// command lines.

#include "ReceiverSimulator.h"
#include "ReceiverTestClient.h"
#include "TestPaths.h"

#include <TarvellTest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Resolved once at static initialisation; every test, including the refusals, starts this same
// binary.
const QString Program = TestPaths::Program();

// Starts the program and reads the port it reports; 0 when it does not.
quint16 StartProgram(QProcess& process, const QStringList& arguments)
{
    // Each call here gives a port; the tests pass 0 and connect to the port the program reports.
    process.start(Program, arguments);
    if (!process.waitForStarted(5000))
        return 0;
    QByteArray output;
    // The output gathered so far is matched from its start each time, and the match needs the
    // trailing newline, so a read that cuts the line mid-number cannot yield a short port; if the
    // program stays silent for 10 s or exits first, the loop ends and 0 is returned.
    static const QRegularExpression listening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n"));
    while (process.waitForReadyRead(10000)) {
        output += process.readAllStandardOutput();
        const auto match = listening.match(QString::fromLatin1(output));
        if (match.hasMatch())
            return static_cast<quint16>(match.captured(1).toUInt());
    }
    return 0;
}

}  // namespace

class TestReceiverSimProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Every call rewrites the same file in the temporary folder, truncating it so that no earlier
    // scenario's bytes are left after a shorter one; an empty path means the write failed.
    QString WriteScenario(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("test.scenario"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void servesTheScenarioFile()
    {
        // Each key is checked below: the heading comes back as the fifth HRP field with three
        // decimals (42.5 gives "42.500"), the serial number inside the lif reply, and gal gets no
        // answer at all.
        const QString path = WriteScenario("heading = 42.5\n"
                                           "serial_number = 1234-5678\n"
                                           "faulty_commands = gal\n"
                                           "silent = yes\n");
        QProcess process;
        const quint16 port = StartProgram(process, {QStringLiteral("--scenario"), path, QStringLiteral("0")});
        QVERIFY(port != 0);
        {
            ReceiverTestClient client(port);
            QVERIFY(client.WaitConnected());
            // An empty command line is answered with the prompt alone.
            QCOMPARE(client.Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP10>"));
            const QByteArray hrp = client.Exchange("enoc, IP10, HRP\r\n", ReceiverTestClient::EndsWithLine);
            QCOMPARE(hrp.split(',').value(4), QByteArray("42.500"));
            QVERIFY(client.Exchange("lif,  Identification\r\n", ReceiverTestClient::EndsWithPrompt)
                        .contains("serialnr=\"1234-5678\""));
            client.Send("gal\r\n");
            // Silence for 300 ms with nothing received is what a faulty command must produce.
            QCOMPARE(client.ReadUntilQuiet(300), QByteArray());
        }
        // The program must end on terminate with a normal exit and code 0, the same result as
        // ending by itself.
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    void servesTheSampleScenario()
    {
        const QString sample = TestPaths::DefaultScenario();
        QVERIFY2(QFileInfo::exists(sample), qPrintable(sample));
        QProcess process;
        const quint16 port = StartProgram(process, {QStringLiteral("--scenario"), sample, QStringLiteral("0")});
        QVERIFY(port != 0);
        {
            ReceiverTestClient client(port);
            QVERIFY(client.WaitConnected());
            const QByteArray zda = client.Exchange("enoc, IP10, ZDA\r\n", ReceiverTestClient::EndsWithLine);
            // The sample scenario's clock follows real UTC time, so the year in field 4 is the
            // current year.
            QCOMPARE(zda.split(',').value(4), QByteArray::number(QDateTime::currentDateTimeUtc().date().year()));
        }
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
    }

    void endsByItself()
    {
        QProcess process;
        QElapsedTimer elapsed;
        elapsed.start();
        // With a one-second lifetime the program must still report its port first, then exit on
        // its own; 900 ms rather than 1000 leaves room for timer slack.
        QVERIFY(StartProgram(process, {QStringLiteral("--lifetime"), QStringLiteral("1"), QStringLiteral("0")}) != 0);
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(elapsed.elapsed() >= 900);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // Every row must exit with code 2, print its message on standard error and nothing on standard
    // output; 65536 is one past the largest port, and a lifetime of 0 is refused.
    void refusesBadCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no port") << QStringList() << QStringLiteral("Usage:");
        QTest::newRow("port not a number") << QStringList{QStringLiteral("abc")} << QStringLiteral("Usage:");
        QTest::newRow("port too large") << QStringList{QStringLiteral("65536")} << QStringLiteral("Usage:");
        QTest::newRow("two ports") << QStringList{QStringLiteral("0"), QStringLiteral("1")} << QStringLiteral("Usage:");
        QTest::newRow("no lifetime") << QStringList{QStringLiteral("--lifetime"), QStringLiteral("0"), QStringLiteral("0")}
                                     << QStringLiteral("Usage:");
        // Only the prefix is compared, because the reason the operating system gives after the
        // path can differ.
        QTest::newRow("missing scenario file")
            << QStringList{QStringLiteral("--scenario"), QStringLiteral("/nonexistent/x.scenario"), QStringLiteral("0")}
            << QStringLiteral("tarvell-receiver-sim: /nonexistent/x.scenario: ");
    }

    void refusesBadCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.start(Program, arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(QString::fromLocal8Bit(process.readAllStandardError()).contains(message), qPrintable(message));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void refusesABadScenarioFile()
    {
        // A key given twice is refused with the exact message naming the file and the second
        // occurrence's line.
        const QString path = WriteScenario("heading = 1\nheading = 2\n");
        QProcess process;
        process.start(Program, {QStringLiteral("--scenario"), path, QStringLiteral("0")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
                 QStringLiteral("tarvell-receiver-sim: %1: line 2: heading given twice\n").arg(path));
    }

    void portInUse()
    {
        // The in-process simulator holds the port, so the program cannot bind it; that ends with
        // code 1, apart from the code 2 of bad arguments.
        ReceiverSimulator simulator;
        QVERIFY(simulator.Start());
        QProcess process;
        process.start(Program, {QString::number(simulator.Port())});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(QStringLiteral("cannot listen")));
    }
};

TARVELL_TEST_MAIN(TestReceiverSimProgram)
#include "tst_receiversimprogram.moc"

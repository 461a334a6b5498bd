// The scenario file of tarvell-receiver-sim: every key, the sample file, and
// the faults a file can hold.

#include "ReceiverScenarioFile.h"
#include "TestPaths.h"

#include <TarvellTest.h>

#include <QFileInfo>

namespace {

using Antenna = ReceiverScenario::Antenna;
using Constellation = ReceiverScenario::Constellation;

}  // namespace

class TestReceiverScenarioFile : public QObject
{
    Q_OBJECT

private slots:
    void sampleFileIsTheBuiltInScenarioOnTheHostClock()
    {
        // Points at the sample scenario file that ships with the tool.
        const QString path = TestPaths::DefaultScenario();
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // Heading and silent start away from their defaults. Keys left out of a file keep their
        // values, so the comparisons below pass only if the sample file sets both back itself.
        ReceiverScenario scenario = ReceiverScenario().WithHeading(1.0);
        ReceiverMisbehaviour faults;
        faults.silent = true;
        QString error;
        // Load reads the file and fills both outputs; on failure it leaves a message in error.
        QVERIFY2(ReceiverScenarioFile::Load(path, &scenario, &faults, &error), qPrintable(error));
        // The sample must equal the built-in scenario running on the host clock, and must set no
        // faults.
        QVERIFY(scenario == ReceiverScenario().WithUtcNow());
        QVERIFY(faults == ReceiverMisbehaviour());
    }

    void everyKey()
    {
        // The text mixes CRLF and LF line endings, whole-line and trailing '#' comments, and blank
        // lines. Spaces around '=' are optional, and a value with an inner space is kept whole.
        const QByteArray text = "# a receiver in the southern hemisphere\r\n"
                                "heading = 359.5\r\n"
                                "pitch = -12.25   # nose down\n"
                                "roll=4\n"
                                "attitude_fix = no\n"
                                "declination = -7.5\n"
                                "\n"
                                "latitude = -33.8568\n"
                                "longitude = 151.2153\n"
                                "altitude = 12.5\n"
                                "geoid_separation = 22.75\n"
                                "position_fix = no\n"
                                "utc = 2027-01-02T03:04:05.678Z\n"
                                "firmware_version = 4.12.1-beta 2\n"
                                "serial_number = SN-3221-0042\n"
                                "tracked.main.GPS = 0\n"
                                "tracked.main.GLONASS = 1\n"
                                "tracked.main.GALILEO = 2\n"
                                "tracked.main.BDS = 504\n"
                                "tracked.main.QZSS = 56\n"
                                "tracked.main.OTHER = 5\n"
                                "tracked.aux.GPS = 6\n"
                                "tracked.aux.GLONASS = 7\n"
                                "tracked.aux.GALILEO = 8\n"
                                "tracked.aux.BDS = 9\n"
                                "tracked.aux.QZSS = 10\n"
                                "tracked.aux.OTHER = 168\n"
                                "connections = close\n"
                                "faulty_commands = esoc\n"
                                "silent = yes\n"
                                "reply_delay_ms = 250\n"
                                "split_piece_bytes = 7\n"
                                "split_pause_ms = 30\n"
                                "garbage = yes\n"
                                "sbf_truncate_bytes = 24\n";
        ReceiverScenario scenario;
        ReceiverMisbehaviour faults;
        QString error;
        // Parse takes text already in memory and fills the same outputs that Load fills.
        QVERIFY2(ReceiverScenarioFile::Parse(text, &scenario, &faults, &error), qPrintable(error));

        const ReceiverScenario expected =
            ReceiverScenario()
                .WithHeading(359.5)
                .WithPitch(-12.25)
                .WithRoll(4.0)
                .WithAttitudeFix(false)
                .WithDeclination(-7.5)
                .WithPosition(-33.8568, 151.2153, 12.5, 22.75)
                .WithPositionFix(false)
                .WithUtc(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5, 678), Qt::UTC))
                .WithFirmwareVersion("4.12.1-beta 2")
                .WithSerialNumber("SN-3221-0042")
                .WithTracked(Antenna::Main, Constellation::Gps, 0)
                .WithTracked(Antenna::Main, Constellation::Glonass, 1)
                .WithTracked(Antenna::Main, Constellation::Galileo, 2)
                .WithTracked(Antenna::Main, Constellation::Beidou, 504)
                .WithTracked(Antenna::Main, Constellation::Qzss, 56)
                .WithTracked(Antenna::Main, Constellation::Other, 5)
                .WithTracked(Antenna::Aux, Constellation::Gps, 6)
                .WithTracked(Antenna::Aux, Constellation::Glonass, 7)
                .WithTracked(Antenna::Aux, Constellation::Galileo, 8)
                .WithTracked(Antenna::Aux, Constellation::Beidou, 9)
                .WithTracked(Antenna::Aux, Constellation::Qzss, 10)
                .WithTracked(Antenna::Aux, Constellation::Other, 168);
        QVERIFY(scenario == expected);
        // Checks the parsed UTC instant, including its 678 ms, directly as well as through the
        // scenario comparison.
        QCOMPARE(scenario.Utc(), QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));

        // "close" maps to CloseAtOnce, and faulty_commands fills onlyCommandsStartingWith.
        QCOMPARE(faults.connections, ReceiverMisbehaviour::Connections::CloseAtOnce);
        QCOMPARE(faults.onlyCommandsStartingWith, QByteArray("esoc"));
        QCOMPARE(faults.silent, true);
        QCOMPARE(faults.replyDelayMs, 250);
        QCOMPARE(faults.splitPieceBytes, 7);
        QCOMPARE(faults.splitPauseMs, 30);
        QCOMPARE(faults.garbage, true);
        QCOMPARE(faults.sbfTruncateBytes, 24);
    }

    void keysLeftOutKeepTheirValues()
    {
        ReceiverScenario scenario = ReceiverScenario().WithSerialNumber("kept");
        ReceiverMisbehaviour faults;
        faults.replyDelayMs = 5;
        QString error;
        // Only heading and connections are given. The serial number and the delay set beforehand
        // must survive the parse.
        QVERIFY(ReceiverScenarioFile::Parse("heading = 10\nconnections = refuse\n", &scenario, &faults, &error));
        QVERIFY(scenario == ReceiverScenario().WithSerialNumber("kept").WithHeading(10.0));
        QCOMPARE(faults.replyDelayMs, 5);
        QCOMPARE(faults.connections, ReceiverMisbehaviour::Connections::Refuse);
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");

        QTest::newRow("no equals sign") << QByteArray("heading = 1\nheading 2\n") << "line 2: expected key = value";
        QTest::newRow("no key") << QByteArray("= 2\n") << "line 1: expected key = value";
        QTest::newRow("unknown key") << QByteArray("\n\nspeed = 3\n") << "line 3: unknown key speed";
        // Each key may appear only once per file.
        QTest::newRow("key twice") << QByteArray("roll = 1\nroll = 2\n") << "line 2: roll given twice";
        QTest::newRow("not a number") << QByteArray("heading = north\n") << "line 1: bad value \"north\" for heading";
        // The whole value must be a number, so trailing text such as "deg" makes it fail.
        QTest::newRow("number with text after it") << QByteArray("pitch = 5deg\n") << "line 1: bad value \"5deg\" for pitch";
        // Values that parse as numbers but are not finite are rejected too.
        QTest::newRow("not finite") << QByteArray("roll = nan\n") << "line 1: bad value \"nan\" for roll";
        // 359.5 is accepted in everyKey, but 360.5 is rejected as a heading.
        QTest::newRow("heading above 360") << QByteArray("heading = 360.5\n") << "line 1: bad value \"360.5\" for heading";
        QTest::newRow("latitude beyond a pole") << QByteArray("latitude = -90.01\n")
                                                << "line 1: bad value \"-90.01\" for latitude";
        QTest::newRow("longitude beyond 180") << QByteArray("longitude = 180.5\n")
                                              << "line 1: bad value \"180.5\" for longitude";
        // Booleans accept only yes and no.
        QTest::newRow("yes or no only") << QByteArray("position_fix = true\n")
                                        << "line 1: bad value \"true\" for position_fix";
        // A utc value must end in Z to be accepted.
        QTest::newRow("time without Z") << QByteArray("utc = 2027-01-02T03:04:05\n")
                                        << "line 1: bad value \"2027-01-02T03:04:05\" for utc";
        QTest::newRow("time that is no time") << QByteArray("utc = yesterday\n")
                                              << "line 1: bad value \"yesterday\" for utc";
        // In the identification listing values sit between double quotes, so a quote inside one
        // would end it early.
        QTest::newRow("double quote in a version") << QByteArray("firmware_version = 4\"1\n")
                                                   << "line 1: bad value \"4\"1\" for firmware_version";
        // QZSS accepts 56 but 57 is an error, whereas ReceiverScenario itself clamps 57 to 56.
        QTest::newRow("more signals than satellites carry") << QByteArray("tracked.main.QZSS = 57\n")
                                                            << "line 1: bad value \"57\" for tracked.main.QZSS";
        QTest::newRow("negative signals") << QByteArray("tracked.aux.GPS = -1\n")
                                          << "line 1: bad value \"-1\" for tracked.aux.GPS";
        // The antenna part of a tracked key must be main or aux.
        QTest::newRow("unknown antenna") << QByteArray("tracked.aux2.GPS = 1\n")
                                         << "line 1: unknown key tracked.aux2.GPS";
        // Constellation names are matched case by case, so "gps" is unknown while "GPS" is valid.
        QTest::newRow("unknown constellation") << QByteArray("tracked.main.gps = 1\n")
                                               << "line 1: unknown key tracked.main.gps";
        QTest::newRow("unknown connection fault") << QByteArray("connections = drop\n")
                                                  << "line 1: bad value \"drop\" for connections";
        // Delays must not be negative.
        QTest::newRow("negative delay") << QByteArray("reply_delay_ms = -5\n")
                                        << "line 1: bad value \"-5\" for reply_delay_ms";
        QTest::newRow("truncation word") << QByteArray("sbf_truncate_bytes = half\n")
                                         << "line 1: bad value \"half\" for sbf_truncate_bytes";
    }

    void badFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        // The starting values differ from the defaults, so any partial application would show in
        // the checks below.
        const ReceiverScenario before = ReceiverScenario().WithHeading(77.0);
        ReceiverScenario scenario = before;
        ReceiverMisbehaviour faults;
        faults.splitPauseMs = 9;
        QString message;
        // Parse must return false and report the expected message.
        QVERIFY(!ReceiverScenarioFile::Parse(text, &scenario, &faults, &message));
        QCOMPARE(message, error);
        // Good lines before the fault are not applied either.
        QVERIFY(!ReceiverScenarioFile::Parse("altitude = 1\nsplit_pause_ms = 1\n" + text, &scenario, &faults,
                                             &message));
        // On failure neither output changes, even though the prepended altitude and split_pause_ms
        // lines were valid.
        QVERIFY(scenario == before);
        QCOMPARE(faults.splitPauseMs, 9);
    }

    void unreadableFile()
    {
        ReceiverScenario scenario;
        ReceiverMisbehaviour faults;
        QString error;
        // The path names a directory that the test expects not to exist.
        QVERIFY(!ReceiverScenarioFile::Load(QStringLiteral("/nonexistent/receiver.scenario"), &scenario, &faults,
                                            &error));
        // The message starts with the file path followed by ": ".
        QVERIFY2(error.startsWith(QStringLiteral("/nonexistent/receiver.scenario: ")), qPrintable(error));
    }
};

TARVELL_TEST_MAIN(TestReceiverScenarioFile)
#include "tst_receiverscenariofile.moc"

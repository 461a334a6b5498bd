/*
 * Runs GnssReceiverSession against a ReceiverSimulator on a local port: SimulatedReceiver starts
 * the simulator and points TARVELL_RECEIVER_ADDRESS at it, so it must exist before the session,
 * whose constructor connects and sends the set-up lines. Tests compare the command lines the
 * simulator logged with those each query should send, and the values read from scenario-driven or
 * canned replies. Misbehaviours such as garbage, silence, late, cut or split replies and dropped
 * or refused connections check that queries end in their no-value results within their time-outs
 * and that the session gets back into step. The last test uses one session from a second thread.
 */
#include "GnssReceiverSession.h"
#include "NmeaFields.h"
#include "ReceiverSimulator.h"
#include "TarvellTest.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace
{
// Every receiver wait shortened tenfold: a query with its two drains takes about
// 0.1 s, a query to a silent receiver with its recovery about 2 s.
constexpr int Quick = 10;

// The default scenario's UTC, so time replies are known in advance: it reads back as
// 123456.78,09,12,2026, the time of day with hundredths, then day, month and year.
const QDateTime FixedUtc(QDate(2026, 12, 9), QTime(12, 34, 56, 780), Qt::UTC);

// A simulated receiver that the sessions of the test reach through the endpoint
// override of development hosts.
class SimulatedReceiver
{
public:
    // The port is known only once the simulator has started, so Start comes before the variable is
    // set; started keeps its result for tests that assert it.
    explicit SimulatedReceiver(const ReceiverScenario& scenario = ReceiverScenario().WithUtc(FixedUtc))
        : simulator(scenario)
    {
        started = simulator.Start();
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(simulator.Port()));
    }
    // Unsetting keeps a session built later from being pointed at this simulator's closed port.
    ~SimulatedReceiver() { qunsetenv("TARVELL_RECEIVER_ADDRESS"); }

    // Command lines received on the session's connection after its set-up.
    QList<QByteArray> commandsSince(int setUpCount) const
    {
        // Tests read the set-up count right after building the session, so mid drops exactly the
        // set-up lines and leaves the commands of the operation under test.
        QList<QByteArray> all = simulator.AllReceivedCommands();
        return all.mid(setUpCount);
    }

    ReceiverSimulator simulator;
    bool started = false;
};

// Set-up sends a bare line, whose prompt answer gives the connection name, then writes the
// auxiliary antenna offset and reads it back; a bare line is also what the connection check sends.
const QList<QByteArray> SetUpCommands = {"\r\n", "sal, Aux1, Manual,-1.7500, 0.0000, 0.0000\r\n", "gal\r\n"};

// Receiver output that no query can read: none of it is ASCII.
ReceiverMisbehaviour garbage()
{
    ReceiverMisbehaviour faults;
    faults.garbage = true;
    return faults;
}

ReceiverMisbehaviour silence()
{
    ReceiverMisbehaviour faults;
    faults.silent = true;
    return faults;
}

using Operation = std::function<void(GnssReceiverSession&)>;

// Collects what Qt reports while sessions are used across threads.
QMutex reportedMutex;
QStringList reported;
// Keeps every non-debug message and only those debug messages that mention threads; the handler
// may run on the worker thread, hence the mutex around the list.
void collectMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg && !message.contains(QLatin1String("thread"), Qt::CaseInsensitive))
        return;
    QMutexLocker lock(&reportedMutex);
    reported << message;
}
}

class TestGnssReceiverSession : public QObject
{
    Q_OBJECT

private slots:
    void setUpWritesTheAuxiliaryAntennaOffsetOnce()
    {
        SimulatedReceiver receiver;
        QVERIFY(receiver.started);
        GnssReceiverSession session(Quick);
        QCOMPARE(session.connectionName(), QByteArray("IP10"));
        // Building the session alone performs set-up: its three lines are logged before any query,
        // and no second connection is opened.
        QCOMPARE(receiver.simulator.ReceivedCommands(0), SetUpCommands);
        QCOMPARE(receiver.simulator.ConnectionCount(), 1);
        const std::vector<double> offsets = session.getAntennaOffset();
        // The offset read back is the one set-up wrote: -1.75, 0, 0.
        QCOMPARE(QList<double>(offsets.begin(), offsets.end()), (QList<double>{-1.75, 0.0, 0.0}));
    }

    // An offset that cannot be read back costs one reconnection per missing value, a
    // pause, and one more attempt; no third.
    void setUpTriesOnceMoreWhenTheOffsetCannotBeRead()
    {
        SimulatedReceiver receiver;
        // The refusal leaves all three offsets unread, which drives the retry below.
        receiver.simulator.SetCannedReply("gal\r\n", "$R? gal: Invalid command!\r\nIP10>");
        QElapsedTimer clock;
        clock.start();
        GnssReceiverSession session(Quick);
        // The pause between attempts, 1 s shortened tenfold, is at least 100 ms.
        QVERIFY(clock.elapsed() >= 1000 / Quick);
        QList<QByteArray> expected = SetUpCommands;
        // Worked count: the first attempt is the 3 set-up lines plus three reconnections of two
        // bare lines each, 9 lines; the second repeats only the write and the read and 6 more bare
        // lines, 17 in all.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1)
                expected += SetUpCommands.mid(1);
            for (int reconnection = 0; reconnection < 3; ++reconnection)
                expected << "\r\n" << "\r\n";
        }
        QCOMPARE(receiver.simulator.ReceivedCommands(0), expected);
        // The name learnt from the first bare line survives both attempts.
        QCOMPARE(session.connectionName(), QByteArray("IP10"));
    }

    void commandsAreSentByteForByte_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<QByteArray>>("commands");
        const QByteArray hrp = "enoc, IP10, HRP\r\n";
        const QByteArray gga = "enoc, IP10, GGA\r\n";
        const QByteArray sgd = "sgd, WGS84\r\n";
        QTest::newRow("static") << "setMode 0" << QList<QByteArray>{"srd, Moderate, Static\r\n"};
        QTest::newRow("quasistatic") << "setMode 1" << QList<QByteArray>{"srd, Moderate, Quasistatic\r\n"};
        QTest::newRow("pedestrian") << "setMode 2" << QList<QByteArray>{"srd, Moderate, Pedestrian\r\n"};
        // A mode outside 0 to 2 is sent as Quasistatic.
        QTest::newRow("unknown mode") << "setMode 7" << QList<QByteArray>{"srd, Moderate, Quasistatic\r\n"};
        QTest::newRow("mode") << "getMode" << QList<QByteArray>{"grd\r\n"};
        QTest::newRow("datum") << "setDatum" << QList<QByteArray>{sgd};
        // Enabling and disabling first read the tracked list with gnt, then send snt with the list
        // built from the canned GPS+GAL reply, as the reply tests show.
        QTest::newRow("enable GLONASS") << "enableConstellation 0"
                                        << QList<QByteArray>{"gnt\r\n", "snt, GALILEO+GPS+GLONASS\r\n"};
        QTest::newRow("disable GPS") << "disableConstellation 2" << QList<QByteArray>{"gnt\r\n", "snt, GALILEO+\r\n"};
        QTest::newRow("enable all") << "enableConstellation 4" << QList<QByteArray>{"gnt\r\n", "snt, all\r\n"};
        // Offsets are written with four decimals, 1.23456 as 1.2346, the first straight after the
        // comma and the others after a space.
        QTest::newRow("antenna offset") << "setAntennaOffset"
                                        << QList<QByteArray>{"sal, Aux1, Manual,1.2346, -0.5000, 10.0000\r\n"};
        QTest::newRow("antenna offset read") << "getAntennaOffset" << QList<QByteArray>{"gal\r\n"};
        QTest::newRow("satellites in view") << "getSatellitesInView" << QList<QByteArray>{"enoc, IP10, GSV\r\n"};
        QTest::newRow("time") << "getTimeString" << QList<QByteArray>{"enoc, IP10, ZDA\r\n"};
        QTest::newRow("time zone") << "getTimezoneOffset" << QList<QByteArray>{"enoc, IP10, ZDA\r\n"};
        QTest::newRow("heading") << "getAzimuth" << QList<QByteArray>{hrp};
        QTest::newRow("roll") << "getRoll" << QList<QByteArray>{hrp};
        QTest::newRow("tilt") << "getTilt" << QList<QByteArray>{hrp};
        QTest::newRow("declination") << "getDeclination" << QList<QByteArray>{hrp};
        // Position queries send the WGS84 datum before asking for GGA; elevation does both twice.
        QTest::newRow("location") << "getLocation" << QList<QByteArray>{sgd, gga};
        QTest::newRow("altitude") << "getAltitude" << QList<QByteArray>{sgd, gga};
        QTest::newRow("elevation") << "getElevation" << QList<QByteArray>{sgd, gga, sgd, gga};
        QTest::newRow("measurements") << "getRawSatelliteInfo" << QList<QByteArray>{"esoc, IP10,measurements\r\n"};
        QTest::newRow("channel status") << "getSatelliteInfo" << QList<QByteArray>{"esoc, IP10,channelstatus\r\n"};
        QTest::newRow("quality with a heading") << "getQuality" << QList<QByteArray>{hrp};
        QTest::newRow("firmware") << "getFirmware" << QList<QByteArray>{"lif,  Identification\r\n"};
        QTest::newRow("serial number") << "getSerialNumber" << QList<QByteArray>{"lif,  Identification\r\n"};
        QTest::newRow("connection check") << "checkConnection" << QList<QByteArray>{"\r\n"};
        // A reconnection sends two bare lines, which the set-up retry count above relies on.
        QTest::newRow("reconnection") << "reconnect" << QList<QByteArray>{"\r\n", "\r\n"};
    }

    void commandsAreSentByteForByte()
    {
        // The default scenario reports Static, hence the mode compared to 0.
        static const std::map<QString, Operation> operations = {
            {"setMode 0", [](GnssReceiverSession& s) { s.setMode(0); }},
            {"setMode 1", [](GnssReceiverSession& s) { s.setMode(1); }},
            {"setMode 2", [](GnssReceiverSession& s) { s.setMode(2); }},
            {"setMode 7", [](GnssReceiverSession& s) { s.setMode(7); }},
            {"getMode", [](GnssReceiverSession& s) { QCOMPARE(s.getMode(), 0); }},
            {"setDatum", [](GnssReceiverSession& s) { s.setDatum(); }},
            {"enableConstellation 0", [](GnssReceiverSession& s) { s.enableConstellation(0); }},
            {"enableConstellation 4", [](GnssReceiverSession& s) { s.enableConstellation(4); }},
            {"disableConstellation 2", [](GnssReceiverSession& s) { s.disableConstellation(2); }},
            {"setAntennaOffset", [](GnssReceiverSession& s) { s.setAntennaOffset(1.23456, -0.5, 10.0); }},
            {"getAntennaOffset", [](GnssReceiverSession& s) { s.getAntennaOffset(); }},
            {"getSatellitesInView", [](GnssReceiverSession& s) { s.getSatellitesInView(); }},
            {"getTimeString", [](GnssReceiverSession& s) { s.getTimeString(); }},
            {"getTimezoneOffset", [](GnssReceiverSession& s) { s.getTimezoneOffset(); }},
            {"getAzimuth", [](GnssReceiverSession& s) { s.getAzimuth(); }},
            {"getRoll", [](GnssReceiverSession& s) { s.getRoll(); }},
            {"getTilt", [](GnssReceiverSession& s) { s.getTilt(); }},
            {"getDeclination", [](GnssReceiverSession& s) { s.getDeclination(); }},
            {"getLocation", [](GnssReceiverSession& s) { s.getLocation(); }},
            {"getAltitude", [](GnssReceiverSession& s) { s.getAltitude(); }},
            {"getElevation", [](GnssReceiverSession& s) { s.getElevation(); }},
            {"getRawSatelliteInfo", [](GnssReceiverSession& s) { s.getRawSatelliteInfo(); }},
            {"getSatelliteInfo", [](GnssReceiverSession& s) { s.getSatelliteInfo(); }},
            {"getQuality", [](GnssReceiverSession& s) { s.getQuality(); }},
            {"getFirmware", [](GnssReceiverSession& s) { s.getFirmware(); }},
            {"getSerialNumber", [](GnssReceiverSession& s) { s.getSerialNumber(); }},
            {"checkConnection", [](GnssReceiverSession& s) { QVERIFY(s.checkConnection()); }},
            {"reconnect", [](GnssReceiverSession& s) { QVERIFY(s.reconnect()); }},
        };
        QFETCH(QString, operation);
        QFETCH(QList<QByteArray>, commands);
        SimulatedReceiver receiver;
        // The canned gnt reply makes the snt lists match the GPS+GAL rows.
        receiver.simulator.SetCannedReply("gnt\r\n", "$R: gnt\r\n  SignalTracking, GPS+GAL\r\nIP10>");
        GnssReceiverSession session(Quick);
        const int setUp = receiver.simulator.AllReceivedCommands().size();
        // Confirms that the lines skipped are exactly the set-up lines, so commandsSince starts at
        // the operation.
        QCOMPARE(setUp, SetUpCommands.size());

        operations.at(operation)(session);
        // A failing QCOMPARE or QVERIFY inside a lambda returns only from the lambda, so the test
        // must stop here itself.
        if (QTest::currentTestFailed())
            return;
        // Nothing stays in the socket: a query after the operation gets its own reply.
        QVERIFY(!session.checkAzimuthValid().isEmpty());
        // The heading query sent by checkAzimuthValid ends each expected list.
        commands << "enoc, IP10, HRP\r\n";
        QCOMPARE(receiver.commandsSince(setUp), commands);
    }

    void queriesReadTheReceiversSentences()
    {
        SimulatedReceiver receiver(ReceiverScenario()
                                       .WithUtc(FixedUtc)
                                       .WithHeading(90.0)
                                       .WithRoll(-0.5)
                                       .WithPitch(1.25)
                                       .WithDeclination(-2.5)
                                       .WithPosition(-33.5, -70.25, 520.125, 30.5)
                                       .WithFirmwareVersion("4.12.1")
                                       .WithSerialNumber("4021-7731"));
        GnssReceiverSession session(Quick);

        // The first heading after start is the heading, not its mean with empty slots.
        QCOMPARE(session.getAzimuth(), 90.0);
        QCOMPARE(session.getRoll(), -0.5);
        QCOMPARE(session.getTilt(), 1.25);
        QCOMPARE(session.getDeclination(), -2.5);

        const LocationData location = session.getLocation();
        // Worked example: -33.5 splits into 33 degrees and 0.5 × 60 = 30 minutes, south; -70.25
        // into 70 degrees and 15 minutes, west; the signed forms give the inputs back.
        QCOMPARE(location.getLatitudeDegrees(), 33.0);
        QCOMPARE(location.getLatitudeMinutes(), 30.0);
        QCOMPARE(location.getLatitudeHemisphere(), QByteArray("S"));
        QCOMPARE(location.getLongitudeDegrees(), 70.0);
        QCOMPARE(location.getLongitudeMinutes(), 15.0);
        QCOMPARE(location.getLongitudeHemisphere(), QByteArray("W"));
        QCOMPARE(location.signedLatitude(), -33.5);
        QCOMPARE(location.signedLongitude(), -70.25);
        QCOMPARE(location.getElevation(), 520.125);
        QCOMPARE(location.getGeoidalSeparation(), 30.5);
        // Altitude and elevation both return the GGA height, 520.125, not the geoidal separation.
        QCOMPARE(session.getAltitude(), 520.125);
        QCOMPARE(session.getElevation(), 520.125);

        const QByteArray time = session.getTimeString();
        QVERIFY2(time.startsWith("123456.78,09,12,2026,00,00*") && time.endsWith('\r'), time.constData());
        QCOMPARE(session.getTimezoneOffset(), -14.0);
        QVERIFY(session.getSatellitesInView().startsWith("$GPGSV,"));

        QCOMPARE(session.getFirmware(), QByteArray("4.12.1"));
        QCOMPARE(session.getSerialNumber(), QByteArray("4021-7731"));
        session.setMode(2);
        QCOMPARE(session.getMode(), 2);
        // With an attitude fix the quality is 1.0, and only the heading sentence is asked for.
        QCOMPARE(session.getQuality(), 1.0);

        // Nothing above needed a recovery.
        QVERIFY(!receiver.simulator.AllReceivedCommands().mid(SetUpCommands.size()).contains("\r\n"));
    }

    void channelStatusGivesTheScenariosSignalCounts()
    {
        using Antenna = ReceiverScenario::Antenna;
        using Constellation = ReceiverScenario::Constellation;
        // WithNoSignals clears the default counts, and without an attitude fix the quality falls
        // back on the counts.
        ReceiverScenario scenario = ReceiverScenario().WithUtc(FixedUtc).WithNoSignals().WithAttitudeFix(false);
        scenario.WithTracked(Antenna::Main, Constellation::Gps, 16)
            .WithTracked(Antenna::Main, Constellation::Glonass, 14)
            .WithTracked(Antenna::Aux, Constellation::Galileo, 12)
            .WithTracked(Antenna::Aux, Constellation::Beidou, 10)
            .WithTracked(Antenna::Aux, Constellation::Qzss, 4)
            .WithTracked(Antenna::Aux, Constellation::Other, 4);
        SimulatedReceiver receiver(scenario);
        GnssReceiverSession session(Quick);

        const SatelliteChannelCounts counts = session.getSatelliteInfo();
        for (int key = 0; key < ReceiverScenario::ConstellationCount; ++key) {
            QCOMPARE(counts.main(key), scenario.Tracked(Antenna::Main, Constellation(key)));
            QCOMPARE(counts.aux(key), scenario.Tracked(Antenna::Aux, Constellation(key)));
        }
        // ConstellationAll sums each antenna: 16 + 14 = 30 on main, 12 + 10 + 4 + 4 = 30 on aux.
        QCOMPARE(counts.main(ConstellationAll), 30);
        QCOMPARE(counts.aux(ConstellationAll), 30);

        // Without a heading the quality comes from the counts: the main antenna's 0.474.
        QVERIFY(qAbs(session.getQuality() - 0.474) < 1e-12);

        // A three-byte reply, NUL included, comes back as lowercase hex with two digits per byte.
        receiver.simulator.SetCannedReply("esoc, IP10,measurements\r\n", QByteArray("\x24\x00\xab", 3));
        QCOMPARE(session.getRawSatelliteInfo(), QByteArray("2400ab"));
    }

    void theConnectionCheckWantsIPInCapitals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("connected");
        // Any answer holding "IP" in capitals passes; the name is not compared, so IP11 passes for
        // a session named IP10.
        QTest::newRow("prompt") << QByteArray("IP11>") << true;
        QTest::newRow("IP inside other text") << QByteArray("xxIPxx") << true;
        QTest::newRow("lower case") << QByteArray("ip10>") << false;
        QTest::newRow("serial port name") << QByteArray("COM1>") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void theConnectionCheckWantsIPInCapitals()
    {
        QFETCH(QByteArray, answer);
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        // Set after construction, so set-up still learns IP10 from the simulator's own prompt and
        // only the check sees this answer.
        receiver.simulator.SetCannedReply("\r\n", answer);
        QTEST(session.checkConnection(), "connected");
    }

    // The satellites-in-view query hands the sentences on unread, empty fields and all.
    void satellitesInViewComeBackUnchanged()
    {
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        // Empty fields, checksums and line ends must come back byte for byte.
        const QByteArray sentences = "$GPGSV,2,1,05,01,,,,03,45,120,,07,,,38,09,10,300,41*7B\r\n$GPGSV,2,2,05,12,,,*75\r\n";
        receiver.simulator.SetCannedReply("enoc, IP10, GSV\r\n", sentences);
        QCOMPARE(session.getSatellitesInView(), sentences);
        receiver.simulator.SetCannedReply("enoc, IP10, GSV\r\n", "$GPGSV,1,1,00*79\r\n");
        QCOMPARE(session.getSatellitesInView(), QByteArray("$GPGSV,1,1,00*79\r\n"));
    }

    // A failed heading query empties the averaging: the first heading after an outage
    // is not averaged with those from before it.
    void aHeadingOutageStartsTheAveragingAfresh()
    {
        SimulatedReceiver receiver(ReceiverScenario().WithUtc(FixedUtc).WithHeading(10.0));
        GnssReceiverSession session(Quick);
        QCOMPARE(session.getAzimuth(), 10.0);
        receiver.simulator.SetScenario(receiver.simulator.Scenario().WithHeading(20.0));
        // Two headings give their mean, (10 + 20) / 2 = 15.
        QCOMPARE(session.getAzimuth(), 15.0);

        receiver.simulator.SetScenario(receiver.simulator.Scenario().WithAttitudeFix(false));
        const int before = receiver.simulator.AllReceivedCommands().size();
        // -1000 is the no-value result of each attitude query.
        QCOMPARE(session.getAzimuth(), -1000.0);
        QCOMPARE(session.getRoll(), -1000.0);
        QCOMPARE(session.getTilt(), -1000.0);
        QCOMPARE(session.checkAzimuthValid(), QByteArray());
        // Each failed check asks whether the receiver is still there; it is, so no
        // reconnection follows.
        QCOMPARE(receiver.commandsSince(before),
                 (QList<QByteArray>{"enoc, IP10, HRP\r\n", "\r\n", "enoc, IP10, HRP\r\n", "\r\n",
                                    "enoc, IP10, HRP\r\n", "\r\n", "enoc, IP10, HRP\r\n", "\r\n"}));

        receiver.simulator.SetScenario(receiver.simulator.Scenario().WithAttitudeFix(true).WithHeading(200.0));
        // 200 rather than a mean with 10 and 20 shows the failed queries emptied the averaging.
        QCOMPARE(session.getAzimuth(), 200.0);
        QCOMPARE(session.getQuality(), 1.0);
    }

    // Whatever the receiver sends, every query ends in its no-value result, and the
    // recovery reconnects when the receiver no longer answers the connection check.
    void aReceiverSendingGarbageGivesNoValues()
    {
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        receiver.simulator.SetMisbehaviour(garbage());
        const int before = receiver.simulator.AllReceivedCommands().size();

        QCOMPARE(session.getAzimuth(), -1000.0);
        // The failed check is followed by a reconnection, two more bare lines, since the garbage
        // holds no capital IP.
        QCOMPARE(receiver.commandsSince(before), (QList<QByteArray>{"enoc, IP10, HRP\r\n", "\r\n", "\r\n", "\r\n"}));
        // Each query has its own no-value result: 0 for declination, -500 for altitude and
        // coordinates, -5000 for the geoidal separation, -14 for the time zone, empty texts, mode
        // 3, quality 0 and no channel counts.
        QCOMPARE(session.getDeclination(), 0.0);
        QCOMPARE(session.getAltitude(), -500.0);
        const LocationData location = session.getLocation();
        QCOMPARE(location.signedLatitude(), -500.0);
        QCOMPARE(location.signedLongitude(), -500.0);
        QCOMPARE(location.getGeoidalSeparation(), -5000.0);
        QCOMPARE(session.getTimezoneOffset(), -14.0);
        QCOMPARE(session.getFirmware(), QByteArray());
        QCOMPARE(session.getSerialNumber(), QByteArray());
        QCOMPARE(session.getMode(), 3);
        QCOMPARE(session.getQuality(), 0.0);
        const SatelliteChannelCounts counts = session.getSatelliteInfo();
        QCOMPARE(counts.main(ConstellationAll) + counts.aux(ConstellationAll), 0);
        QVERIFY(!session.checkConnection());

        // Once it talks sense again, the session recovers: the name learnt from the
        // garbage is replaced by the receiver's own.
        receiver.simulator.SetMisbehaviour(ReceiverMisbehaviour());
        // The first heading query after the change still fails, its command carrying the name
        // learnt from garbage; its recovery relearns IP10, and the next query reads the default
        // heading 123.456.
        QCOMPARE(session.getAzimuth(), -1000.0);
        QCOMPARE(session.connectionName(), QByteArray("IP10"));
        QVERIFY(qAbs(session.getAzimuth() - 123.456) < 1e-9);
        QCOMPARE(session.getLocation().getLatitudeHemisphere(), QByteArray("N"));
    }

    // Fields are counted from the reply's first byte, so a reply is read only when it
    // is the sentence asked for: another sentence come out of turn would give its
    // longitude as a heading, its time as a latitude, or its position as a date.
    void onlyTheSentenceAskedForIsRead_data()
    {
        QTest::addColumn<QByteArray>("sentence");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("value");
        const QByteArray gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
        const QByteArray hrp = "$PSSN,HRP,123519.00,091226,271.500,0.100,0.200,,,,,,2.50,E*00\r\n";
        const QByteArray zda = "$GPZDA,123456.78,09,12,2026,00,00*6A\r\n";
        QTest::newRow("heading") << QByteArray("HRP") << hrp << "271.5";
        QTest::newRow("position as heading") << QByteArray("HRP") << gga << "-1000";
        // A prompt before the sentence is enough to refuse it: the reply must begin with the
        // sentence asked for.
        QTest::newRow("prompt before the heading") << QByteArray("HRP") << "IP10>" + hrp << "-1000";
        // 48 degrees 07.038 minutes give 48 + 7.038 / 60 = 48.1173, which QString::number prints
        // to six significant digits.
        QTest::newRow("position") << QByteArray("GGA") << gga << "48.1173";
        // Only the sentence type is checked, so a GN talker reads like GP.
        QTest::newRow("position of another talker") << QByteArray("GGA") << "$GN" + gga.mid(3) << "48.1173";
        // -500 and an empty time string are the no-value results of the position and time queries.
        QTest::newRow("heading as position") << QByteArray("GGA") << hrp << "-500";
        QTest::newRow("time as position") << QByteArray("GGA") << zda << "-500";
        // The time string is the ZDA sentence after its name, up to the line feed, so the carriage
        // return stays.
        QTest::newRow("time") << QByteArray("ZDA") << zda << "123456.78,09,12,2026,00,00*6A\r";
        QTest::newRow("position as time") << QByteArray("ZDA") << gga << "";
        QTest::newRow("heading as time") << QByteArray("ZDA") << hrp << "";
    }

    void onlyTheSentenceAskedForIsRead()
    {
        QFETCH(QByteArray, sentence);
        QFETCH(QByteArray, reply);
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        receiver.simulator.SetCannedReply("enoc, IP10, " + sentence + "\r\n", reply);
        QString value;
        if (sentence == "HRP")
            value = QString::number(session.getAzimuth());
        else if (sentence == "GGA")
            value = QString::number(session.getLocation().signedLatitude());
        else
            value = QString::fromLatin1(session.getTimeString());
        QTEST(value, "value");
    }

    // A connection name learnt from a silent moment leaves the "enoc" commands with an
    // empty name; the next failed query relearns it, although the check passes.
    void anEmptyConnectionNameIsRelearnt()
    {
        SimulatedReceiver receiver;
        // An empty answer to the bare line leaves the learnt name empty.
        receiver.simulator.SetCannedReply("\r\n", QByteArray());
        GnssReceiverSession session(Quick);
        QCOMPARE(session.connectionName(), QByteArray());
        const int before = receiver.simulator.AllReceivedCommands().size();
        // The receiver's refusal is handed back unread, as satellites-in-view replies are.
        QVERIFY(session.getSatellitesInView().startsWith("$R? enoc, , GSV: Invalid command!"));
        QCOMPARE(receiver.commandsSince(before), QList<QByteArray>{"enoc, , GSV\r\n"});

        receiver.simulator.ClearCannedReplies();
        // The refusal is no time sentence: no time is read from it.
        QCOMPARE(session.getTimeString(), QByteArray());
        QCOMPARE(session.getAzimuth(), -1000.0);
        // before + 2 skips the GSV and time commands; the failed heading query is followed by two
        // bare lines, and the name is IP10 again.
        QCOMPARE(receiver.commandsSince(before + 2), (QList<QByteArray>{"enoc, , HRP\r\n", "\r\n", "\r\n"}));
        QCOMPARE(session.connectionName(), QByteArray("IP10"));
        QVERIFY(qAbs(session.getAzimuth() - 123.456) < 1e-9);
    }

    // A silent receiver costs each query its time-outs, never more: the query, the
    // connection check, and a reconnection with its own check.
    void aSilentReceiverEndsInTheTimeOuts()
    {
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        receiver.simulator.SetMisbehaviour(silence());

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(session.getAzimuth(), -1000.0);
        const qint64 elapsed = clock.elapsed();
        // 6 s for the query, 6 s for the check, 2 s for the name and 6 s for the last
        // check, all shortened tenfold.
        QVERIFY2(elapsed >= 1500 && elapsed < 4000, qPrintable(QString::number(elapsed)));
        // The name learnt while the receiver is silent is empty, so the first query after silence
        // ends still fails.
        QCOMPARE(session.connectionName(), QByteArray());

        clock.restart();
        const SatelliteChannelCounts counts = session.getSatelliteInfo();
        QCOMPARE(counts.main(ConstellationAll) + counts.aux(ConstellationAll), 0);
        // The second query is bounded the same way; silence never adds waits beyond one recovery.
        QVERIFY(clock.elapsed() < 4000);

        receiver.simulator.SetMisbehaviour(ReceiverMisbehaviour());
        // This query carries the empty name; its recovery relearns IP10 and the next one reads the
        // heading.
        QCOMPARE(session.getAzimuth(), -1000.0);
        QVERIFY(qAbs(session.getAzimuth() - 123.456) < 1e-9);
    }

    void aReceiverThatGoesAwayIsReconnected()
    {
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        receiver.simulator.DisconnectAll();
        // The query on the dropped connection fails with the no-value elevation, and its recovery
        // opens a second connection, which the wait confirms.
        QCOMPARE(session.getLocation().getElevation(), -500.0);
        QVERIFY(receiver.simulator.WaitForConnections(2, 1000));
        // 545.4 is the default scenario's GGA height.
        QCOMPARE(session.getLocation().getElevation(), 545.4);

        // Refused connections: queries come back at once with no values.
        ReceiverMisbehaviour refusing;
        refusing.connections = ReceiverMisbehaviour::Connections::Refuse;
        receiver.simulator.SetMisbehaviour(refusing);
        receiver.simulator.DisconnectAll();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(session.getAzimuth(), -1000.0);
        QCOMPARE(session.getTimeString(), QByteArray());
        QVERIFY(!session.checkConnection());
        // Three calls under 3 s show refused connections are not waited out.
        QVERIFY(clock.elapsed() < 3000);

        receiver.simulator.SetMisbehaviour(ReceiverMisbehaviour());
        // Once refusals end, an explicit reconnect restores the name and the values.
        QVERIFY(session.reconnect());
        QCOMPARE(session.connectionName(), QByteArray("IP10"));
        QVERIFY(qAbs(session.getAzimuth() - 123.456) < 1e-9);
    }

    // Replies that come after the wait for them are drained or read out of turn; no
    // query may make another value of them than the receiver's own or no value, nor
    // wait beyond its time-outs, and the conversation falls back into step as soon as
    // the receiver answers in time again.
    void lateRepliesGiveNoOtherValueAndTheSessionFallsBackIntoStep()
    {
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        ReceiverMisbehaviour late;
        late.replyDelayMs = 600; // beyond the 500 ms wait of a query
        receiver.simulator.SetMisbehaviour(late);

        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 2; ++round) {
            const double heading = session.getAzimuth();
            // A late reply may be lost or read as the receiver's own value, never as another
            // sentence's.
            QVERIFY2(heading == -1000.0 || qAbs(heading - 123.456) < 1e-9, qPrintable(QString::number(heading)));
            const double latitude = session.getLocation().signedLatitude();
            QVERIFY2(latitude == -500.0 || qAbs(latitude - 48.1173) < 1e-9, qPrintable(QString::number(latitude)));
        }
        // Each query with its recovery stays within its time-outs (6 s for the query,
        // 6 s for the check, 7 s for the reconnection, shortened tenfold).
        QVERIFY2(clock.elapsed() < 2 * 3 * 2000, qPrintable(QString::number(clock.elapsed())));

        receiver.simulator.SetMisbehaviour(ReceiverMisbehaviour());
        bool inStep = false;
        // Up to three rounds let replies still in flight be drained before both values must match.
        for (int round = 0; round < 3 && !inStep; ++round) {
            const double heading = session.getAzimuth();
            const double latitude = session.getLocation().signedLatitude();
            inStep = qAbs(heading - 123.456) < 1e-9 && qAbs(latitude - 48.1173) < 1e-9;
        }
        QVERIFY(inStep);
        QCOMPARE(session.connectionName(), QByteArray("IP10"));
        // The identification query also answers in step once the session has recovered.
        QCOMPARE(session.getFirmware(), QByteArray("4.12.1"));
    }

    void cutAndSplitRepliesGiveNoValuesAndNoCrash()
    {
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);

        ReceiverMisbehaviour truncating;
        truncating.sbfTruncateBytes = 37;
        receiver.simulator.SetMisbehaviour(truncating);
        const SatelliteChannelCounts counts = session.getSatelliteInfo();
        // A channel-status block cut short by 37 bytes gives no counts at all rather than partial
        // ones.
        QCOMPARE(counts.main(ConstellationAll) + counts.aux(ConstellationAll), 0);

        // A sentence in pieces is cut where the wait ended; the rest is drained and
        // does not reach the next query.
        ReceiverMisbehaviour splitting;
        // Only enoc replies are split, into 12-byte pieces 5 ms apart, so set-up and check lines
        // stay whole.
        splitting.onlyCommandsStartingWith = "enoc";
        splitting.splitPieceBytes = 12;
        splitting.splitPauseMs = 5;
        receiver.simulator.SetMisbehaviour(splitting);
        QCOMPARE(session.getAzimuth(), -1000.0);
        QCOMPARE(session.getLocation().getElevation(), -500.0);
        receiver.simulator.SetMisbehaviour(ReceiverMisbehaviour());
        // The next position query reads 545.4, so no piece of the cut sentences reached it.
        QCOMPARE(session.getLocation().getElevation(), 545.4);
    }

    // The session is set up on one thread and then used by a worker; the worker takes
    // the connection over, so the setting-up thread's event loop, spinning meanwhile,
    // never services the socket and Qt reports no cross-thread use.
    void aSessionSetUpOnOneThreadServesAnother_data()
    {
        QTest::addColumn<bool>("qtThread");
        QTest::newRow("QThread") << true;
        QTest::newRow("std::thread") << false;
    }

    void aSessionSetUpOnOneThreadServesAnother()
    {
        QFETCH(bool, qtThread);
        SimulatedReceiver receiver;
        GnssReceiverSession session(Quick);
        {
            QMutexLocker lock(&reportedMutex);
            reported.clear();
        }
        // Installed before the worker starts and restored before any check, so a failing check
        // leaves no handler in place.
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);

        std::atomic<bool> done{false};
        double heading = 0.0;
        double elevation = 0.0;
        std::int32_t tracked = 0;
        auto work = [&] {
            for (int pass = 0; pass < 3; ++pass) {
                heading = session.getAzimuth();
                elevation = session.getLocation().getElevation();
                tracked = session.getSatelliteInfo().main(ConstellationAll);
            }
            // done is atomic because the main loop polls it; heading and the others are read only
            // after wait or join, which orders them after the worker's writes.
            done = true;
        };
        std::unique_ptr<QThread> worker;
        std::thread plainWorker;
        if (qtThread) {
            worker.reset(QThread::create(work));
            worker->start();
        } else {
            plainWorker = std::thread(work);
        }
        QElapsedTimer clock;
        clock.start();
        // The main thread's event loop runs meanwhile, where a socket still bound to it would be
        // serviced; 20 s caps the wait if the worker hangs.
        while (!done && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (qtThread)
            worker->wait();
        else
            plainWorker.join();
        qInstallMessageHandler(previous);

        QVERIFY(done);
        QVERIFY(qAbs(heading - 123.456) < 1e-9);
        QCOMPARE(elevation, 545.4);
        // 66 is the default scenario's main-antenna total over all constellations.
        QCOMPARE(tracked, 66);
        QMutexLocker lock(&reportedMutex);
        // Any warning or thread-related debug message fails the test and is printed.
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join('\n')));
    }
};

TARVELL_TEST_MAIN(TestGnssReceiverSession)
#include "tst_gnssreceiversession.moc"

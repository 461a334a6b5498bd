// The command conversation of the simulated receiver: connection names, the
// configuration commands and what they change, and the answer to anything it
// cannot carry out.

#include "ReceiverSimulator.h"
#include "ReceiverTestClient.h"

#include <TarvellTest.h>

#include <memory>

namespace {

// Expected reply to an accepted command on the first connection: the command echoed after "$R: ",
// the listing line, then the prompt. For gal with zero offsets this is "$R: gal\r\n
// AntennaLocation, Aux1, Manual, 0.0000, 0.0000, 0.0000\r\nIP10>".
QByteArray Acknowledged(const QByteArray& command, const QByteArray& line)
{
    return "$R: " + command + "\r\n" + line + "\r\nIP10>";
}

// Expected refusal on the first connection; the command appears without its line ending, followed
// by the IP10> prompt.
QByteArray Invalid(const QByteArray& command)
{
    return "$R? " + command + ": Invalid command!\r\nIP10>";
}

}  // namespace

// Talks to the simulator over real loopback sockets and compares the exact bytes of each reply.
class TestReceiverCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ReceiverSimulator> m_simulator;

private slots:
    // Each test gets a fresh simulator, so the tests can expect names to start at IP10 and
    // settings at their defaults.
    void init()
    {
        m_simulator = std::make_unique<ReceiverSimulator>();
        QVERIFY(m_simulator->Start());
    }

    // Destroys the simulator after each test so no connection or setting reaches the next one.
    void cleanup() { m_simulator.reset(); }

    // Names follow the order of connection, IP10 then IP11; ConnectionName of a number past the
    // last gives an empty array.
    void connectionNames()
    {
        auto first = std::make_unique<ReceiverTestClient>(m_simulator->Port());
        ReceiverTestClient second(m_simulator->Port());
        QVERIFY(first->WaitConnected());
        QVERIFY(second.WaitConnected());
        // A bare line ending is answered with the prompt alone, which is how a client learns its
        // connection name.
        QCOMPARE(first->Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP10>"));
        QCOMPARE(second.Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP11>"));
        QCOMPARE(m_simulator->ConnectionCount(), 2);
        QCOMPARE(m_simulator->ConnectionName(0), QByteArray("IP10"));
        QCOMPARE(m_simulator->ConnectionName(1), QByteArray("IP11"));
        QCOMPARE(m_simulator->ConnectionName(2), QByteArray());

        // A name is free again once the receiver has seen its connection close.
        first.reset();
        // The close reaches the receiver asynchronously, so fresh probes are made until one is
        // named IP10 or three seconds pass. Each probe closes at the end of its pass, freeing
        // whatever name it took.
        QByteArray probed;
        for (QDeadlineTimer deadline(3000); probed != "IP10>" && !deadline.hasExpired();) {
            ReceiverTestClient probe(m_simulator->Port());
            QVERIFY(probe.WaitConnected());
            probed = probe.Exchange("\r\n", ReceiverTestClient::EndsWithPrompt);
        }
        QCOMPARE(probed, QByteArray("IP10>"));
        // The surviving connection keeps IP11, and a line holding only a space also gets the bare
        // prompt.
        QCOMPARE(second.Exchange(" \r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP11>"));
    }

    // enoc naming the sender's own connection produces output there; naming another connection is
    // refused, and that other connection receives nothing.
    void namedOutputOnlyOnItsOwnConnection()
    {
        ReceiverTestClient first(m_simulator->Port());
        ReceiverTestClient second(m_simulator->Port());
        QVERIFY(first.WaitConnected());
        QVERIFY(second.WaitConnected());
        // Both connections must be recorded before the second can be relied on to be IP11.
        QVERIFY(m_simulator->WaitForConnections(2, 3000));
        QVERIFY(second.Exchange("enoc, IP11, ZDA\r\n", ReceiverTestClient::EndsWithLine).startsWith("$GNZDA,"));
        QCOMPARE(second.Exchange("enoc, IP10, ZDA\r\n", ReceiverTestClient::EndsWithPrompt),
                 QByteArray("$R? enoc, IP10, ZDA: Invalid command!\r\nIP11>"));
        // No bytes within 100 ms on the first connection is taken as nothing having been sent to
        // it.
        QCOMPARE(first.ReadUntilQuiet(100), QByteArray());
    }

    // Each row gives the lines sent first on the same connection, then one command and its exact
    // full reply.
    void conversation_data()
    {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");

        // Listing lines reported while no set command has changed them.
        const QByteArray zeroOffsets = "  AntennaLocation, Aux1, Manual, 0.0000, 0.0000, 0.0000";
        const QByteArray allTracked = "  SignalTracking, GPS+GLO+GAL+BDS+GEO+QZS";

        QTest::newRow("gal before any sal") << QList<QByteArray>{} << QByteArray("gal\r\n")
                                            << Acknowledged("gal", zeroOffsets);
        // The instrument writes -1.7500 with no space after the comma; the listing puts a space
        // before each offset.
        QTest::newRow("sal as the instrument sends it")
            << QList<QByteArray>{} << QByteArray("sal, Aux1, Manual,-1.7500, 0.0000, 0.0000\r\n")
            << Acknowledged("sal, Aux1, Manual,-1.7500, 0.0000, 0.0000",
                            "  AntennaLocation, Aux1, Manual, -1.7500, 0.0000, 0.0000");
        // 0.25 and 3 come back as 0.2500 and 3.0000, so gal reports stored values with four
        // decimals, not the text that was sent.
        QTest::newRow("gal after sal")
            << QList<QByteArray>{"sal, Aux1, Manual,-1.7500, 0.25, 3\r\n"} << QByteArray("gal\r\n")
            << Acknowledged("gal", "  AntennaLocation, Aux1, Manual, -1.7500, 0.2500, 3.0000");
        QTest::newRow("sal with a word for an offset")
            << QList<QByteArray>{} << QByteArray("sal, Aux1, Manual, x, 0.0, 0.0\r\n")
            << Invalid("sal, Aux1, Manual, x, 0.0, 0.0");
        // Neither the sal with only two offsets nor the one for Main may change the stored
        // offsets, so gal still reports zeros.
        QTest::newRow("failed sal changes nothing")
            << QList<QByteArray>{"sal, Aux1, Manual, 1.0, 2.0\r\n", "sal, Main, Manual, 1.0, 2.0, 3.0\r\n"}
            << QByteArray("gal\r\n") << Acknowledged("gal", zeroOffsets);
        QTest::newRow("grd before any srd") << QList<QByteArray>{} << QByteArray("grd\r\n")
                                            << Acknowledged("grd", "  ReceiverDynamics, Moderate, Static");
        QTest::newRow("grd after srd")
            << QList<QByteArray>{"srd, Moderate, Pedestrian\r\n"} << QByteArray("grd\r\n")
            << Acknowledged("grd", "  ReceiverDynamics, Moderate, Pedestrian");
        QTest::newRow("srd answer")
            << QList<QByteArray>{} << QByteArray("srd, Moderate, Quasistatic\r\n")
            << Acknowledged("srd, Moderate, Quasistatic", "  ReceiverDynamics, Moderate, Quasistatic");
        QTest::newRow("srd with an unknown motion")
            << QList<QByteArray>{} << QByteArray("srd, Moderate, Flying\r\n") << Invalid("srd, Moderate, Flying");
        QTest::newRow("sgd") << QList<QByteArray>{} << QByteArray("sgd, WGS84\r\n")
                             << Acknowledged("sgd, WGS84", "  GeodeticDatum, WGS84");
        QTest::newRow("sgd with an unknown datum")
            << QList<QByteArray>{} << QByteArray("sgd, Bessel\r\n") << Invalid("sgd, Bessel");
        QTest::newRow("gnt at start") << QList<QByteArray>{} << QByteArray("gnt\r\n") << Acknowledged("gnt", allTracked);
        // Systems given in any order are reported in fixed listing order with short names:
        // GALILEO+GPS+GLONASS becomes GPS+GLO+GAL.
        QTest::newRow("snt sets the list in listing order")
            << QList<QByteArray>{} << QByteArray("snt, GALILEO+GPS+GLONASS\r\n")
            << Acknowledged("snt, GALILEO+GPS+GLONASS", "  SignalTracking, GPS+GLO+GAL");
        // A trailing plus is accepted; SBAS and QZSS are listed as GEO and QZS.
        QTest::newRow("gnt after snt with a trailing plus")
            << QList<QByteArray>{"snt, GALILEO+SBAS+QZSS+\r\n"} << QByteArray("gnt\r\n")
            << Acknowledged("gnt", "  SignalTracking, GAL+GEO+QZS");
        // all brings back every system after an earlier narrowing to BEIDOU.
        QTest::newRow("snt all") << QList<QByteArray>{"snt, BEIDOU\r\n", "snt, all\r\n"} << QByteArray("gnt\r\n")
                                 << Acknowledged("gnt", allTracked);
        QTest::newRow("snt with an empty list")
            << QList<QByteArray>{} << QByteArray("snt, \r\n") << Invalid("snt, ");
        // An unknown system in the list, or an empty list, leaves the earlier GPS-only setting in
        // place.
        QTest::newRow("failed snt changes nothing")
            << QList<QByteArray>{"snt, GPS\r\n", "snt, GPS+MARS\r\n", "snt, \r\n"} << QByteArray("gnt\r\n")
            << Acknowledged("gnt", "  SignalTracking, GPS");
        QTest::newRow("lif of another listing")
            << QList<QByteArray>{} << QByteArray("lif, Permissions\r\n") << Invalid("lif, Permissions");
        QTest::newRow("unknown command") << QList<QByteArray>{} << QByteArray("grc\r\n") << Invalid("grc");
        QTest::newRow("command words are case-sensitive")
            << QList<QByteArray>{} << QByteArray("GAL\r\n") << Invalid("GAL");
        QTest::newRow("enoc with an empty name")
            << QList<QByteArray>{} << QByteArray("enoc, , GSV\r\n") << Invalid("enoc, , GSV");
        // A sentence the receiver does not produce is refused, even on the sender's own
        // connection.
        QTest::newRow("enoc of an unknown sentence")
            << QList<QByteArray>{} << QByteArray("enoc, IP10, RMC\r\n") << Invalid("enoc, IP10, RMC");
        QTest::newRow("esoc of an unknown block")
            << QList<QByteArray>{} << QByteArray("esoc, IP10,ChannelStatus\r\n") << Invalid("esoc, IP10,ChannelStatus");
        // A bare line feed ends a command just as CR LF does, and the echo in the reply carries no
        // line ending either way.
        QTest::newRow("a line ending in a bare line feed")
            << QList<QByteArray>{} << QByteArray("gal\n") << Acknowledged("gal", zeroOffsets);
    }

    // Every earlier line must be answered with a prompt before the command under test goes out, so
    // replies cannot run together.
    void conversation()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        ReceiverTestClient client(m_simulator->Port());
        QVERIFY(client.WaitConnected());
        for (const QByteArray& line : before)
            QVERIFY(ReceiverTestClient::EndsWithPrompt(client.Exchange(line, ReceiverTestClient::EndsWithPrompt)));
        QCOMPARE(client.Exchange(command, ReceiverTestClient::EndsWithPrompt), reply);
    }

    // Settings are shared by all connections: a sal on one shows in gal on the other, under that
    // connection's prompt IP11>.
    void settingsBelongToTheReceiver()
    {
        ReceiverTestClient first(m_simulator->Port());
        ReceiverTestClient second(m_simulator->Port());
        QVERIFY(first.WaitConnected());
        QVERIFY(second.WaitConnected());
        first.Exchange("sal, Aux1, Manual,-1.7500, 0.0000, 0.0000\r\n", ReceiverTestClient::EndsWithPrompt);
        QCOMPARE(second.Exchange("gal\r\n", ReceiverTestClient::EndsWithPrompt),
                 QByteArray("$R: gal\r\n  AntennaLocation, Aux1, Manual, -1.7500, 0.0000, 0.0000\r\nIP11>"));
    }

    // Canned replies are matched on the whole received line, ending included, and win over the
    // receiver's own answer.
    void cannedReplies()
    {
        ReceiverTestClient client(m_simulator->Port());
        QVERIFY(client.WaitConnected());
        m_simulator->SetCannedReply("gal\r\n", "$R: gal\r\n  AntennaLocation, Aux1\r\nIP10>");
        // An empty canned reply makes the receiver send nothing at all for that line.
        m_simulator->SetCannedReply("grd\r\n", QByteArray());
        QCOMPARE(client.Exchange("gal\r\n", ReceiverTestClient::EndsWithPrompt),
                 QByteArray("$R: gal\r\n  AntennaLocation, Aux1\r\nIP10>"));
        // Only the exact line: another spelling gets the receiver's own answer.
        QCOMPARE(client.Exchange("gal\n", ReceiverTestClient::EndsWithPrompt),
                 QByteArray("$R: gal\r\n  AntennaLocation, Aux1, Manual, 0.0000, 0.0000, 0.0000\r\nIP10>"));
        // Send rather than Exchange, because no reply is expected; 200 ms without bytes confirms
        // that none comes.
        client.Send("grd\r\n");
        QCOMPARE(client.ReadUntilQuiet(200), QByteArray());
        // Once cleared, the same line gets the receiver's normal answer again.
        m_simulator->ClearCannedReplies();
        QCOMPARE(client.Exchange("grd\r\n", ReceiverTestClient::EndsWithPrompt),
                 QByteArray("$R: grd\r\n  ReceiverDynamics, Moderate, Static\r\nIP10>"));
    }
};

TARVELL_TEST_MAIN(TestReceiverCommands)
#include "tst_receivercommands.moc"

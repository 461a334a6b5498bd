/*
 * Checks a GPS receiver link against a local simulated receiver. Each test starts a
 * ReceiverSimulator and connects a GPSInteract to its host and port. It then exchanges commands
 * and compares what the link returns with the commands the simulator logged. The cases cover
 * naming by an empty line, fast empty results when nothing listens, replies with NUL bytes, a
 * repeated connect, deferred sends, and replies that arrive in pieces.
 */
#include "GPSInteract.h"
#include "ReceiverSimulator.h"
#include "TarvellTest.h"

#include <QElapsedTimer>

namespace
{
constexpr int Quick = 10;

// A port on which nothing listens any more.
quint16 closedPort()
{
    // Starting and then stopping a simulator yields a port that was free a moment ago and now
    // refuses connections; a failed start returns 0, which the caller rejects.
    ReceiverSimulator simulator;
    if (!simulator.Start())
        return 0;
    const quint16 port = simulator.Port();
    simulator.Stop();
    return port;
}
}

class TestGPSInteract : public QObject
{
    Q_OBJECT

private slots:
    // The receiver answers an empty line with the connection's name and one more
    // byte (its prompt); the name is the answer without its last byte.
    void theConnectionNameIsTheAnswerWithoutItsLastByte_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("name");
        // An empty answer leaves the simulator's default reply to "\r\n" in place, which is
        // "IP10>" as the last test shows, so the expected name is "IP10".
        QTest::newRow("receiver prompt") << QByteArray() << QByteArray("IP10");
        QTest::newRow("other name") << QByteArray("IP12>") << QByteArray("IP12");
        QTest::newRow("one byte") << QByteArray(">") << QByteArray();
        // The explicit lengths keep the embedded NULs; built from the literal alone, both arrays
        // would stop at the first NUL.
        QTest::newRow("NUL bytes kept") << QByteArray("I\0P\0>", 5) << QByteArray("I\0P\0", 4);
    }

    void theConnectionNameIsTheAnswerWithoutItsLastByte()
    {
        QFETCH(QByteArray, answer);
        ReceiverSimulator simulator;
        QVERIFY(simulator.Start());
        if (!answer.isEmpty())
            simulator.SetCannedReply("\r\n", answer);
        GPSInteract link(nullptr, Quick);
        QCOMPARE(link.getPort(), QByteArray());
        link.connectToReceiver(ReceiverSimulator::Host(), simulator.Port());
        link.setPort();
        QTEST(link.getPort(), "name");
        // Naming must cost exactly one empty line on the first connection.
        QCOMPARE(simulator.ReceivedCommands(0), QList<QByteArray>{"\r\n"});
    }

    void anAbsentReceiverLeavesTheNameEmptyWithinASecond()
    {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        GPSInteract link;
        QElapsedTimer clock;
        clock.start();
        link.connectToReceiver(ReceiverSimulator::Host(), port);
        link.setPort();
        // The bound is far below the 5000 ms the later calls ask for, so it shows that the calls
        // give up at once instead of waiting out their timeouts.
        QVERIFY(clock.elapsed() < 1500);
        QCOMPARE(link.getPort(), QByteArray());
        QCOMPARE(link.sendAndReceiveMessage("gal\r\n", 5000, 1), QByteArray());
        QCOMPARE(link.receiveMessage(500, 1), QByteArray());
        link.sendMessage("sgd, WGS84\r\n", 5000);
        QVERIFY(clock.elapsed() < 1500);

        // Never connected at all: the same.
        GPSInteract unconnected;
        unconnected.setPort();
        QCOMPARE(unconnected.getPort(), QByteArray());
    }

    void repliesComeBackWholeWithTheirNulBytes()
    {
        ReceiverSimulator simulator;
        QVERIFY(simulator.Start());
        // The length of 10 keeps the NULs and the 0xff byte inside the array.
        const QByteArray binary("\0$@\0\xff\0IP\0", 10);
        simulator.SetCannedReply("bin\r\n", binary);
        GPSInteract link(nullptr, Quick);
        link.connectToReceiver(ReceiverSimulator::Host(), simulator.Port());
        const QByteArray reply = link.sendAndReceiveMessage("bin\r\n", 5000, 1);
        QCOMPARE(reply.size(), 10);
        QCOMPARE(reply, binary);
    }

    void aSecondConnectionRequestChangesNothing()
    {
        ReceiverSimulator simulator;
        QVERIFY(simulator.Start());
        GPSInteract link(nullptr, Quick);
        link.connectToReceiver(ReceiverSimulator::Host(), simulator.Port());
        link.setPort();
        link.connectToReceiver(ReceiverSimulator::Host(), simulator.Port());
        link.setPort();
        QCOMPARE(link.getPort(), QByteArray("IP10"));
        // Only one connection reached the simulator, and both naming lines went over it.
        QCOMPARE(simulator.ConnectionCount(), 1);
        QCOMPARE(simulator.ReceivedCommands(0), (QList<QByteArray>{"\r\n", "\r\n"}));
    }

    // A command handed over without a reply leaves during the next wait on the link.
    void sentCommandsLeaveDuringTheNextWait()
    {
        ReceiverSimulator simulator;
        QVERIFY(simulator.Start());
        GPSInteract link(nullptr, Quick);
        link.connectToReceiver(ReceiverSimulator::Host(), simulator.Port());
        link.sendMessage("sgd, WGS84\r\n", 5000);
        const QByteArray answer = link.receiveMessage(5000, 1);
        // The failure message prints the answer that was actually received.
        QVERIFY2(answer.startsWith("$R: sgd, WGS84\r\n"), answer.constData());
        QCOMPARE(simulator.ReceivedCommands(0), QList<QByteArray>{"sgd, WGS84\r\n"});
    }

    // A reply that arrives in pieces is cut where the wait ended; the pieces after it
    // are drained (one per drain at most), so the next reply is the next command's own.
    void lateBytesAreDrainedNotReadAsTheNextReply()
    {
        ReceiverSimulator simulator;
        QVERIFY(simulator.Start());
        // 24 bytes, sent as three 8-byte pieces 100 ms apart, only for commands starting with
        // "long".
        const QByteArray longReply = QByteArray(8, 'A') + QByteArray(8, 'B') + QByteArray(8, 'C');
        simulator.SetCannedReply("long\r\n", longReply);
        ReceiverMisbehaviour splitting;
        splitting.onlyCommandsStartingWith = "long";
        splitting.splitPieceBytes = 8;
        splitting.splitPauseMs = 100;
        simulator.SetMisbehaviour(splitting);

        GPSInteract link;
        link.connectToReceiver(ReceiverSimulator::Host(), simulator.Port());
        const QByteArray cut = link.sendAndReceiveMessage("long\r\n", 5000, 1);
        // Only the first piece has arrived when the wait ends.
        QCOMPARE(cut, QByteArray(8, 'A'));
        // An exact "IP10>" proves the 'B' and 'C' pieces were drained and not put in front of this
        // reply.
        QCOMPARE(link.sendAndReceiveMessage("\r\n", 1000, 0), QByteArray("IP10>"));
    }
};

TARVELL_TEST_MAIN(TestGPSInteract)
#include "tst_gpsinteract.moc"

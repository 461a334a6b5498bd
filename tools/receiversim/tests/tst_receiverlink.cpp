// The link side of the simulated receiver: the record of command lines, the
// faults it puts on the link on demand, use from several threads at once, and
// starting and stopping.

#include "ReceiverSimulator.h"
#include "ReceiverTestClient.h"

#include <TarvellTest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Full reply to gal on the first connection with default offsets, used wherever a test needs one
// known good exchange.
const QByteArray GalReply = "$R: gal\r\n  AntennaLocation, Aux1, Manual, 0.0000, 0.0000, 0.0000\r\nIP10>";

// Starts from default faults and applies only what the lambda sets, so each test's fault is
// visible where it is used.
ReceiverMisbehaviour Faults(const std::function<void(ReceiverMisbehaviour&)>& set)
{
    ReceiverMisbehaviour faults;
    set(faults);
    return faults;
}

// True when every byte has its high bit set, and also for an empty array. This tells the garbage
// fault's output apart from ASCII prompts and listings.
bool IsNoise(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<quint8>(c) < 0x80)
            return false;
    return true;
}

}  // namespace

class TestReceiverLink : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ReceiverSimulator> m_simulator;

    // Returns null instead of failing here, because QVERIFY can only be used in a function
    // returning void; callers check the result themselves.
    std::unique_ptr<ReceiverTestClient> Connect()
    {
        auto client = std::make_unique<ReceiverTestClient>(m_simulator->Port());
        if (!client->WaitConnected())
            return nullptr;
        return client;
    }

private slots:
    void init()
    {
        m_simulator = std::make_unique<ReceiverSimulator>();
        QVERIFY(m_simulator->Start());
    }

    void cleanup() { m_simulator.reset(); }

    // Lines are recorded exactly as received, endings included, and only once they are complete.
    void recordsEveryLineByteForByte()
    {
        auto client = Connect();
        QVERIFY(client);
        QVERIFY(client->Send("\r\nsal, Aux1, Manual,-1.7500, 0.0000, 0.0000\r\n"));
        QVERIFY(client->Send("ga"));
        // The first Send holds two lines, the empty one and sal; "ga" alone must not become a
        // third.
        QVERIFY(m_simulator->WaitForCommands(0, 2, 3000));
        // Half a line is not a command yet.
        QVERIFY(!m_simulator->WaitForCommands(0, 3, 200));
        QVERIFY(client->Send("l\r\n"));
        QVERIFY(m_simulator->WaitForCommands(0, 3, 3000));
        QCOMPARE(m_simulator->ReceivedCommands(0),
                 (QList<QByteArray>{"\r\n", "sal, Aux1, Manual,-1.7500, 0.0000, 0.0000\r\n", "gal\r\n"}));
        // ReceivedCommands of a connection that never existed gives an empty list.
        QCOMPARE(m_simulator->ReceivedCommands(1), QList<QByteArray>());
    }

    // Each Send waits for its recording before the next one, which fixes the order
    // AllReceivedCommands must show across both connections.
    void recordsPerConnectionAndInArrivalOrder()
    {
        auto first = Connect();
        auto second = Connect();
        QVERIFY(first && second);
        QVERIFY(m_simulator->WaitForConnections(2, 3000));
        QVERIFY(first->Send("enoc, IP10, HRP\r\n"));
        QVERIFY(m_simulator->WaitForCommands(0, 1, 3000));
        QVERIFY(second->Send("esoc, IP11,channelstatus\r\n"));
        QVERIFY(m_simulator->WaitForCommands(1, 1, 3000));
        QVERIFY(first->Send("lif,  Identification\r\n"));
        QVERIFY(m_simulator->WaitForCommands(0, 2, 3000));
        QCOMPARE(m_simulator->ReceivedCommands(0),
                 (QList<QByteArray>{"enoc, IP10, HRP\r\n", "lif,  Identification\r\n"}));
        QCOMPARE(m_simulator->ReceivedCommands(1), QList<QByteArray>{"esoc, IP11,channelstatus\r\n"});
        QCOMPARE(m_simulator->AllReceivedCommands(),
                 (QList<QByteArray>{"enoc, IP10, HRP\r\n", "esoc, IP11,channelstatus\r\n", "lif,  Identification\r\n"}));

        // Clearing empties the lines but keeps connection 1's slot, so the new line lands at index
        // 1 and the count stays 2.
        m_simulator->ClearReceivedCommands();
        QCOMPARE(m_simulator->AllReceivedCommands(), QList<QByteArray>());
        QVERIFY(second->Send("gnt\r\n"));
        QVERIFY(m_simulator->WaitForCommands(1, 1, 3000));
        QCOMPARE(m_simulator->ReceivedCommands(1), QList<QByteArray>{"gnt\r\n"});
        QCOMPARE(m_simulator->ConnectionCount(), 2);
    }

    // The Refuse fault takes effect on a running simulator without changing its port, and existing
    // connections keep working.
    void refusedConnections()
    {
        auto open = Connect();
        QVERIFY(open);
        QVERIFY(m_simulator->WaitForConnections(1, 3000));
        const quint16 port = m_simulator->Port();
        m_simulator->SetMisbehaviour(
            Faults([](auto& f) { f.connections = ReceiverMisbehaviour::Connections::Refuse; }));
        QCOMPARE(m_simulator->Port(), port);
        ReceiverTestClient refused(port);
        QVERIFY(!refused.WaitConnected());
        QCOMPARE(refused.Socket().error(), QAbstractSocket::ConnectionRefusedError);
        // A connection made before goes on.
        QCOMPARE(open->Exchange("gal\r\n", ReceiverTestClient::EndsWithPrompt), GalReply);
        // A refused attempt is not recorded as a connection.
        QCOMPARE(m_simulator->ConnectionCount(), 1);

        m_simulator->SetMisbehaviour(ReceiverMisbehaviour());
        auto again = Connect();
        QVERIFY(again);
        // The next accepted connection is named IP11 because open still holds IP10.
        QCOMPARE(again->Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP11>"));
    }

    // CloseAtOnce accepts the socket and then closes it without any reply; such sockets are not
    // counted as connections.
    void connectionsClosedAtOnce()
    {
        auto open = Connect();
        QVERIFY(open);
        QVERIFY(m_simulator->WaitForConnections(1, 3000));
        m_simulator->SetMisbehaviour(
            Faults([](auto& f) { f.connections = ReceiverMisbehaviour::Connections::CloseAtOnce; }));
        ReceiverTestClient closed(m_simulator->Port());
        // Results go unchecked because the close may already have happened while connecting or
        // sending.
        closed.WaitConnected();
        closed.Send("\r\n");
        QCOMPARE(closed.ReadUntilQuiet(300), QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(closed.Socket().state(), QAbstractSocket::UnconnectedState, 3000);
        QCOMPARE(m_simulator->ConnectionCount(), 1);
        QCOMPARE(open->Exchange("gal\r\n", ReceiverTestClient::EndsWithPrompt), GalReply);
    }

    // Faults given to the constructor apply from the first connection, yet the listener still
    // binds a port.
    void refusingBeforeStart()
    {
        ReceiverSimulator refusing(ReceiverScenario(), Faults([](auto& f) {
                                       f.connections = ReceiverMisbehaviour::Connections::Refuse;
                                   }));
        QVERIFY(refusing.Start());
        QVERIFY(refusing.Port() != 0);
        ReceiverTestClient client(refusing.Port());
        QVERIFY(!client.WaitConnected());
    }

    // With onlyCommandsStartingWith, silence covers only lines with that prefix; without it every
    // line goes unanswered, yet every line is still recorded.
    void silence()
    {
        auto client = Connect();
        QVERIFY(client);
        m_simulator->SetMisbehaviour(Faults([](auto& f) {
            f.silent = true;
            f.onlyCommandsStartingWith = "enoc";
        }));
        client->Send("enoc, IP10, HRP\r\n");
        QCOMPARE(client->ReadUntilQuiet(300), QByteArray());
        // The empty line does not start with enoc, so it is answered normally.
        QCOMPARE(client->Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP10>"));

        m_simulator->SetMisbehaviour(Faults([](auto& f) { f.silent = true; }));
        client->Send("\r\n");
        QCOMPARE(client->ReadUntilQuiet(300), QByteArray());
        QCOMPARE(m_simulator->ReceivedCommands(0), (QList<QByteArray>{"enoc, IP10, HRP\r\n", "\r\n", "\r\n"}));

        m_simulator->SetMisbehaviour(ReceiverMisbehaviour());
        QCOMPARE(client->Exchange("gal\r\n", ReceiverTestClient::EndsWithPrompt), GalReply);
    }

    // With a 400 ms delay and two lines in one send, the replies are serialized: the first after
    // at least 400 ms, the second after about 800. The checks allow 10 ms of timer slack.
    void lateReplies()
    {
        auto client = Connect();
        QVERIFY(client);
        m_simulator->SetMisbehaviour(Faults([](auto& f) { f.replyDelayMs = 400; }));
        QElapsedTimer elapsed;
        elapsed.start();
        client->Send("gal\r\ngal\r\n");
        // Nothing may arrive within the first 250 ms.
        QVERIFY(!client->Socket().waitForReadyRead(250));
        QCOMPARE(client->ReadUntil(ReceiverTestClient::EndsWithPrompt), GalReply);
        QVERIFY2(elapsed.elapsed() >= 390, qPrintable(QString::number(elapsed.elapsed())));
        // The second line waits its turn, then its own delay.
        QCOMPARE(client->ReadUntil(ReceiverTestClient::EndsWithPrompt), GalReply);
        QVERIFY2(elapsed.elapsed() >= 790, qPrintable(QString::number(elapsed.elapsed())));
    }

    // Replies come in 10-byte pieces with 150 ms between them, so the first read sees exactly the
    // first piece.
    void repliesInPieces()
    {
        auto client = Connect();
        QVERIFY(client);
        m_simulator->SetMisbehaviour(Faults([](auto& f) {
            f.splitPieceBytes = 10;
            f.splitPauseMs = 150;
        }));
        QElapsedTimer elapsed;
        elapsed.start();
        client->Send("gal\r\n");
        QVERIFY(client->Socket().waitForReadyRead(3000));
        QCOMPARE(client->Socket().readAll(), GalReply.left(10));
        QCOMPARE(client->ReadUntil(ReceiverTestClient::EndsWithPrompt), GalReply.mid(10));
        // Pauses fall only between pieces: the 71-byte GalReply makes (71+9)/10 = 8 pieces and 7
        // pauses, so at least 1050 ms.
        const int pauses = (GalReply.size() + 9) / 10 - 1;
        QVERIFY2(elapsed.elapsed() >= pauses * 150, qPrintable(QString::number(elapsed.elapsed())));
    }

    // The garbage fault replaces each reply with high-bit bytes of the same length: 5 for the
    // prompt IP10>, the block's length for channel status, and nothing after.
    void garbage()
    {
        auto client = Connect();
        QVERIFY(client);
        // The genuine block is fetched before the fault is set, so its length is known for
        // comparison.
        const QByteArray block = client->Exchange("esoc, IP10,channelstatus\r\n", ReceiverTestClient::WholeSbfBlock);
        m_simulator->SetMisbehaviour(Faults([](auto& f) { f.garbage = true; }));
        const QByteArray prompt = client->Exchange("\r\n", [](const QByteArray& b) { return b.size() >= 5; });
        QCOMPARE(prompt.size(), 5);
        QVERIFY(IsNoise(prompt));
        const QByteArray noise = client->Exchange(
            "esoc, IP10,channelstatus\r\n", [&block](const QByteArray& b) { return b.size() >= block.size(); });
        QCOMPARE(noise.size(), block.size());
        QVERIFY(IsNoise(noise));
        QCOMPARE(client->ReadUntilQuiet(100), QByteArray());
    }

    // sbfTruncateBytes cuts SBF blocks longer than the limit to that many bytes. The 20-byte
    // measurements block and NMEA text pass whole, and with a limit of 0 nothing of the channel
    // status block is sent.
    void truncatedSbf()
    {
        auto client = Connect();
        QVERIFY(client);
        const QByteArray block = client->Exchange("esoc, IP10,channelstatus\r\n", ReceiverTestClient::WholeSbfBlock);
        QVERIFY(block.size() > 30);
        m_simulator->SetMisbehaviour(Faults([](auto& f) { f.sbfTruncateBytes = 30; }));
        client->Send("esoc, IP10,channelstatus\r\n");
        QCOMPARE(client->ReadUntilQuiet(300), block.left(30));
        // Shorter blocks, NMEA and prompts come whole.
        client->Send("esoc, IP10,measurements\r\n");
        QCOMPARE(client->ReadUntilQuiet(300).size(), 20);
        QVERIFY(client->Exchange("enoc, IP10, ZDA\r\n", ReceiverTestClient::EndsWithLine).startsWith("$GNZDA,"));

        m_simulator->SetMisbehaviour(Faults([](auto& f) { f.sbfTruncateBytes = 0; }));
        client->Send("esoc, IP10,channelstatus\r\n");
        QCOMPARE(client->ReadUntilQuiet(300), QByteArray());
    }

    // DisconnectAll drops existing sockets but keeps listening, and the freed name IP10 goes to
    // the next connection.
    void receiverGoesAway()
    {
        auto client = Connect();
        QVERIFY(client);
        QVERIFY(m_simulator->WaitForConnections(1, 3000));
        m_simulator->DisconnectAll();
        QTRY_COMPARE_WITH_TIMEOUT(client->Socket().state(), QAbstractSocket::UnconnectedState, 3000);
        auto again = Connect();
        QVERIFY(again);
        QCOMPARE(again->Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP10>"));
    }

    void clientsOnTheirOwnThreads()
    {
        // Two sessions, each with blocking waits on its own thread, while the
        // test's thread itself is blocked joining them.
        constexpr int Rounds = 20;
        // Counts of correct replies per thread, kept atomic because the worker threads write them
        // and the test thread reads them after joining.
        std::atomic<int> good[2] = {{0}, {0}};
        // Both connections stay open from naming to the end, so that the two
        // sessions really overlap.
        std::atomic<int> named{0};
        std::atomic<int> finished{0};
        // Rendezvous: each caller increments the count and waits until both have arrived, giving
        // up after 10 s so a failed peer cannot hang the other.
        const auto meet = [](std::atomic<int>& count) {
            ++count;
            for (QDeadlineTimer deadline(10000); count.load() < 2 && !deadline.hasExpired();)
                QThread::msleep(1);
        };
        QByteArray names[2];
        const quint16 port = m_simulator->Port();
        std::unique_ptr<QThread> threads[2];
        for (int t = 0; t < 2; ++t) {
            threads[t].reset(QThread::create([&, t] {
                ReceiverTestClient client(port);
                if (!client.WaitConnected())
                    return;
                QByteArray name = client.Exchange("\r\n", ReceiverTestClient::EndsWithPrompt);
                // Drops the trailing '>' so the prompt IP10> becomes the name IP10 used in enoc.
                name.chop(1);
                names[t] = name;
                meet(named);
                for (int i = 0; i < Rounds; ++i) {
                    // Odd rounds ask for GGA and even rounds for HRP; each reply must be exactly
                    // one line with the matching start.
                    const QByteArray sentence = i % 2 ? "GGA" : "HRP";
                    const QByteArray reply =
                        client.Exchange("enoc, " + name + ", " + sentence + "\r\n", ReceiverTestClient::EndsWithLine);
                    if (reply.count("\r\n") == 1 && reply.startsWith(i % 2 ? "$GNGGA," : "$PSIM,HRP,"))
                        ++good[t];
                }
                meet(finished);
            }));
            threads[t]->start();
        }
        for (auto& thread : threads)
            QVERIFY(thread->wait(20000));
        QCOMPARE(good[0].load(), Rounds);
        QCOMPARE(good[1].load(), Rounds);
        QList<QByteArray> sorted{names[0], names[1]};
        std::sort(sorted.begin(), sorted.end());
        // Which thread gets which name depends on timing, so the names are compared sorted.
        QCOMPARE(sorted, (QList<QByteArray>{"IP10", "IP11"}));
        // Each connection recorded the naming line plus one enoc per round: 21 lines.
        QCOMPARE(m_simulator->ReceivedCommands(0).size(), Rounds + 1);
        QCOMPARE(m_simulator->ReceivedCommands(1).size(), Rounds + 1);
    }

    // Start on a running simulator succeeds and keeps the port, ignoring the one asked for; a
    // second simulator cannot take the busy port and stays at port 0.
    void startAndStop()
    {
        const quint16 port = m_simulator->Port();
        QVERIFY(port != 0);
        QVERIFY(m_simulator->IsRunning());
        QVERIFY(m_simulator->Start(1));
        QCOMPARE(m_simulator->Port(), port);

        ReceiverSimulator second;
        QVERIFY(!second.Start(port));
        QVERIFY(!second.IsRunning());
        QCOMPARE(second.Port(), quint16(0));

        auto client = Connect();
        QVERIFY(client);
        client->Send("gnt\r\n");
        QVERIFY(m_simulator->WaitForCommands(0, 1, 3000));
        // Stop closes the clients and the listener and resets Port to 0, but the recorded commands
        // survive it.
        m_simulator->Stop();
        QVERIFY(!m_simulator->IsRunning());
        QCOMPARE(m_simulator->Port(), quint16(0));
        QTRY_COMPARE_WITH_TIMEOUT(client->Socket().state(), QAbstractSocket::UnconnectedState, 3000);
        ReceiverTestClient refused(port);
        QVERIFY(!refused.WaitConnected());
        QCOMPARE(m_simulator->ReceivedCommands(0), QList<QByteArray>{"gnt\r\n"});

        // Restarting on the same port works, and naming starts again at IP10.
        QVERIFY(m_simulator->Start(port));
        QCOMPARE(m_simulator->Port(), port);
        auto again = Connect();
        QVERIFY(again);
        QCOMPARE(again->Exchange("\r\n", ReceiverTestClient::EndsWithPrompt), QByteArray("IP10>"));
    }

    // Stop must return promptly even with a 60 s reply delay pending and one-byte pieces queued.
    void stopsWithoutWaitingForReplies()
    {
        auto client = Connect();
        QVERIFY(client);
        m_simulator->SetMisbehaviour(Faults([](auto& f) {
            f.replyDelayMs = 60000;
            f.splitPieceBytes = 1;
        }));
        client->Send("gal\r\nlif,  Identification\r\n");
        QVERIFY(m_simulator->WaitForCommands(0, 2, 3000));
        QElapsedTimer elapsed;
        elapsed.start();
        m_simulator->Stop();
        // Two seconds is far below the 60 s delay, so Stop cannot have waited out the pending
        // replies.
        QVERIFY(elapsed.elapsed() < 2000);
    }
};

TARVELL_TEST_MAIN(TestReceiverLink)
#include "tst_receiverlink.moc"

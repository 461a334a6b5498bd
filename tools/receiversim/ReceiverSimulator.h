#pragma once

#include "ReceiverMisbehaviour.h"
#include "ReceiverScenario.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class QThread;
class ReceiverServer;
class ReceiverState;

// A simulated dual-antenna GNSS receiver on a loopback TCP port. It speaks the
// receiver's command protocol as the instrument uses it: ASCII command lines
// ending in "\r\n", answered with prompts, NMEA sentences and binary SBF blocks
// built from a ReceiverScenario.
//
// The server runs in a thread of its own with its own event loop, so the code
// under test may use blocking socket waits on any thread, the test's included.
// Every public operation is thread-safe. Lines on one connection are answered
// one after the other; the two connections of the instrument's two sessions
// are served side by side.
//
// Connections are named "IP10", "IP11", ...: the lowest number from 10 not in
// use by another open connection. A reply always goes to the connection the
// command arrived on.
//
// Commands (a line ends at "\n"; a "\r" before it and blanks around the
// arguments are ignored; words are case-sensitive):
//   ""                          name + ">" (for example "IP10>"), no line break
//   "sal, Aux1, Manual, d1, d2, d3"   stores the auxiliary antenna's offsets
//   "gal"                       "  AntennaLocation, Aux1, Manual, d1, d2, d3" with
//                               four decimals (0.0000 until "sal" sets them)
//   "srd, <level>, <motion>"    stores the receiver dynamics; level Max | High |
//                               Moderate | Low, motion Static | Quasistatic |
//                               Pedestrian | Automotive
//   "grd"                       "  ReceiverDynamics, <level>, <motion>"
//                               (Moderate, Static until "srd" sets them)
//   "sgd, <datum>"              stores the datum (WGS84 | ETRS89 | NAD83)
//   "gnt"                       "  SignalTracking, " + enabled codes joined by "+"
//                               (GPS, GLO, GAL, BDS, GEO, QZS; all at start)
//   "snt, <list>"               enables the constellations of a "+"-separated list
//                               of GPS, GLONASS, GALILEO, BEIDOU, SBAS, QZSS or
//                               "all" (empty items ignored; an empty list is an error)
//   "lif, Identification"       the receiver's identification listing, including
//                               the lines
//                                   <receiver model="SIM-RX2" serialnr="<serial>" />
//                                   <firmware version="<version>" />
//   "enoc, <name>, HRP|GGA|ZDA|GSV"   the NMEA sentence(s) alone, each ending in
//                               "\r\n": "$PSIM,HRP,...", "$GNGGA,...", "$GNZDA,...",
//                               "$GPGSV,..." (one group per constellation in view)
//   "esoc, <name>,channelstatus"      one SBF ChannelStatus block (ID 4013) alone
//   "esoc, <name>,measurements"       one SBF MeasEpoch block (ID 4027, header only)
// The data replies of "enoc" and "esoc" carry nothing else: the sentence or the
// block starts at the reply's first byte. The ASCII commands ("sal", "gal",
// "srd", "grd", "sgd", "gnt", "snt", "lif") are answered "$R: " + the command
// line without its line break + "\r\n" + the lines above + "\r\n" + the prompt
// (name + ">"). <name> in "enoc"/"esoc" must be the name of the
// connection the command arrives on. Anything else - an unknown command, a
// wrong argument, another connection's or an empty name - is answered
// "$R? " + the command line without its line break + ": Invalid command!\r\n"
// + the prompt, and changes nothing.
class ReceiverSimulator
{
public:
    explicit ReceiverSimulator(const ReceiverScenario& scenario = ReceiverScenario(),
                               const ReceiverMisbehaviour& misbehaviour = ReceiverMisbehaviour());
    // Stops the server.
    ~ReceiverSimulator();
    ReceiverSimulator(const ReceiverSimulator&) = delete;
    ReceiverSimulator& operator=(const ReceiverSimulator&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free port the system chooses).
    // Returns false when the port cannot be had; a second Start while running
    // changes nothing and returns true.
    bool Start(quint16 port = 0);
    // Closes every connection and the listening socket and ends the thread.
    // Recorded commands stay readable.
    void Stop();
    bool IsRunning() const;
    // The listening port (kept while refusing connections), 0 when not running.
    quint16 Port() const;
    static QString Host() { return QStringLiteral("127.0.0.1"); }

    void SetScenario(const ReceiverScenario& scenario);
    ReceiverScenario Scenario() const;
    void SetMisbehaviour(const ReceiverMisbehaviour& misbehaviour);
    ReceiverMisbehaviour Misbehaviour() const;
    // From now on the exact command line (with its line break, as received) is
    // answered with these bytes instead, faults still applied. An empty reply
    // makes the receiver say nothing to that line.
    void SetCannedReply(const QByteArray& commandLine, const QByteArray& reply);
    void ClearCannedReplies();
    // Closes every open connection (the receiver went away); listening goes on.
    void DisconnectAll();

    // Connections accepted since construction, numbered from 0 in the order they
    // were accepted; refused and closed-at-once ones are not counted.
    int ConnectionCount() const;
    // The name the receiver gave a connection ("IP10"), empty for a bad number.
    QByteArray ConnectionName(int connection) const;
    // Every command line received on a connection, byte for byte with its line
    // break, in arrival order.
    QList<QByteArray> ReceivedCommands(int connection) const;
    // Every command line of every connection in arrival order.
    QList<QByteArray> AllReceivedCommands() const;
    // Waits until at least that many connections were accepted / that many lines
    // arrived on the connection; false when the time ran out.
    bool WaitForConnections(int count, int timeoutMs) const;
    bool WaitForCommands(int connection, int count, int timeoutMs) const;
    // Forgets the command lines recorded so far; connections keep their numbers.
    void ClearReceivedCommands();

private:
    // Runs an operation of the server in its thread and waits for it.
    template <typename Operation>
    void InServer(Operation operation);

    mutable QMutex m_control;  // Start, Stop and the calls into the server thread
    std::shared_ptr<ReceiverState> m_state;
    std::unique_ptr<QThread> m_thread;
    ReceiverServer* m_server = nullptr;  // lives in m_thread, deleted there
    quint16 m_port = 0;
};

#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mg_connection;

// Ends the reads of a client's body, and the sends of a reply to it, that would outlast
// the deadline of their piece.
//
// civetweb's read returns only once it has every byte asked for, or after its own
// time-out of silence. A client on the hotspot that sends its request at once and then
// trickles one byte every two seconds keeps such a read, and the civetweb thread in it,
// for as many two-second steps as the read still lacks bytes: minutes after the piece's
// deadline, long after the request slot went to the next client. civetweb's write is the
// same on the way out: once the connection's buffers are full it sends on for as long as
// the client takes any byte within civetweb's time-out, so a client that reads a
// download one byte every two seconds keeps the thread in one slice's write for a day
// and more. A few dozen of them would leave civetweb no thread for the office's client.
//
// While a server thread reads a piece of its client's body, or sends a piece of its
// reply, it has the connection watched until the piece's deadline. When the deadline
// passes first, the watchdog shuts the connection's socket: of a read only the reading
// side, so that civetweb's read returns at once with what had come and the server thread
// still answers its client (the writing side stays open) and is free again; of a send
// the whole connection, so that civetweb's write fails at once and the server thread
// ends the reply, which the client sees broken off, and is free again. civetweb does not
// hand out a connection's socket; the watchdog finds it among the process's descriptors
// as the one socket whose local port and peer are the request's, and only when a
// deadline has passed, so that a client that keeps to its floor costs one lock per piece
// on either side. When it cannot find the socket, the read or send goes on as civetweb
// lets it, and its server thread may stay held by the client: the watchdog says so in
// the instrument's log.
class RestServerTransferWatchdog
{
public:
    using Clock = std::chrono::steady_clock;
    // Writes a fault to the instrument's log, with the source file and line that found
    // it; called on the watchdog's thread.
    using LogError = std::function<void(const QString& message, const char* sourceFile, int line)>;

    explicit RestServerTransferWatchdog(LogError logError = LogError());
    ~RestServerTransferWatchdog();
    RestServerTransferWatchdog(const RestServerTransferWatchdog&) = delete;
    RestServerTransferWatchdog& operator=(const RestServerTransferWatchdog&) = delete;

    // What the server thread does with the piece it has watched.
    enum class Piece
    {
        // Reads it from its client's body: the reading side is shut at the deadline.
        Read,
        // Sends it to its client: the connection is shut at the deadline.
        Sent
    };

    // A server thread begins to read or send a piece on its connection, to be done by the
    // deadline. Returns the watch's number, for Unwatch.
    quint64 Watch(const mg_connection* connection, Clock::time_point deadline, Piece piece);
    // The server thread is done with the piece. True when the deadline passed first and
    // the connection was shut: nothing more can be read from it (nor, after a send,
    // written to it).
    bool Unwatch(quint64 watch);

private:
    // One read or send watched.
    struct Watched
    {
        quint64 watch;
        Clock::time_point deadline;
        Piece piece;
        // The request's local port and its client's address and port, as civetweb gives
        // them.
        int localPort;
        std::string peerAddress;
        int peerPort;
        // The deadline passed and the watchdog has acted on it.
        bool expired = false;
        // The connection was shut.
        bool shut = false;
    };

    void Run();
    // Shuts the socket of the read or send given, as its piece asks; false, with *why
    // saying what was missing, when it could not.
    static bool Shut(const Watched& watched, const char** why);

    LogError m_logError;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The reads and sends watched just now.
    std::vector<Watched> m_watched;
    quint64 m_lastWatch = 0;
    // When the watchdog thread wakes next on its own (Clock::time_point::max() while it
    // waits for a read or send to watch): only an earlier deadline needs to wake it.
    Clock::time_point m_wakeAt = Clock::time_point::max();
    bool m_ending = false;
    // Declared last: the thread starts once everything it uses exists.
    std::thread m_thread;
};

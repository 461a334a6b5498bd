#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mg_connection;

// Ends the reads of a client's body that would outlast the deadline of their piece.
//
// civetweb's read returns only once it has every byte asked for, or after its own
// time-out of silence. A client on the hotspot that sends its request at once and then
// trickles one byte every two seconds keeps such a read, and the civetweb thread in it,
// for as many two-second steps as the read still lacks bytes: minutes after the piece's
// deadline, long after the request slot went to the next client. A few dozen of them
// would leave civetweb no thread for the office's client.
//
// While a server thread reads a piece of its client's body it has the connection
// watched until the piece's deadline. When the deadline passes first, the watchdog shuts
// the reading side of the connection's socket: civetweb's read returns at once with what
// had come, and the server thread answers its client (the writing side stays open) and
// is free again. civetweb does not hand out a connection's socket; the watchdog finds it
// among the process's descriptors as the one socket whose local port and peer are the
// request's, and only when a deadline has passed, so that a client that keeps to its
// floor costs one lock per piece.
class RestServerReadWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    RestServerReadWatchdog();
    ~RestServerReadWatchdog();
    RestServerReadWatchdog(const RestServerReadWatchdog&) = delete;
    RestServerReadWatchdog& operator=(const RestServerReadWatchdog&) = delete;

    // A server thread begins to read a piece of its connection's body, to be done by the
    // deadline. Returns the watch's number, for Unwatch.
    quint64 Watch(const mg_connection* connection, Clock::time_point deadline);
    // The server thread is done reading the piece. True when the deadline passed while it
    // read and the connection's reading side was shut: nothing more can be read from it.
    bool Unwatch(quint64 watch);

private:
    struct Read
    {
        quint64 watch;
        Clock::time_point deadline;
        // The request's local port and its client's address and port, as civetweb gives
        // them.
        int localPort;
        std::string peerAddress;
        int peerPort;
        // The deadline passed and the watchdog has acted on it.
        bool expired = false;
        // The reading side was shut.
        bool shut = false;
    };

    void Run();
    // Shuts the reading side of the socket of the read given; false when none was found.
    static bool ShutReading(const Read& read);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Read> m_reads;
    quint64 m_lastWatch = 0;
    // When the watchdog thread wakes next on its own (Clock::time_point::max() while it
    // waits for a read to watch): only an earlier deadline needs to wake it.
    Clock::time_point m_wakeAt = Clock::time_point::max();
    bool m_ending = false;
    // Declared last: the thread starts once everything it uses exists.
    std::thread m_thread;
};

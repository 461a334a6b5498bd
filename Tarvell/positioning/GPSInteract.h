#pragma once

#include "DebugFileLogger.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>

class QTcpSocket;

// The byte link to the dual-antenna receiver: a TCP client that writes ASCII command
// lines and returns whatever bytes the receiver has sent back when the wait for them
// ends. It has no framing of its own; replies may hold NUL bytes and are returned whole.
//
// Every operation blocks on the socket and needs no event loop. The link is set up on
// the thread that creates it and then used by exactly one worker thread: after set-up
// the owner calls releaseThread(), and the next thread that calls an operation takes
// the link (socket included) over, so that only that thread ever services the socket.
class GPSInteract : public QObject
{
    Q_OBJECT

public:
    // waitDivisor shortens every receiver wait by that factor; the program uses 1,
    // tests of silent or absent receivers use more to stay quick.
    explicit GPSInteract(QObject* parent = nullptr, int waitDivisor = 1);
    ~GPSInteract() override;
    GPSInteract(const GPSInteract&) = delete;
    GPSInteract& operator=(const GPSInteract&) = delete;

    // Starts connecting (read-write, any IP protocol) and returns at once. Has no
    // effect while the socket is connecting or connected.
    void connectToReceiver(const QString& host, quint16 port);
    // Waits up to timeout ms for the connection; when connected, hands the bytes to the
    // socket. They leave during the next wait on the socket.
    void sendMessage(const QByteArray& command, int timeout);
    // Waits up to timeout ms for the connection and then for readable bytes; returns
    // every byte buffered by then (empty when not connected).
    QByteArray receiveMessage(int timeout, int writtenTimeout);
    // Sends the command, returns what has arrived when the wait for readable bytes ends,
    // and then drains twice (500 ms each) so that late bytes do not pass for the next
    // reply. Empty, with nothing sent, when the connection is not there in time.
    QByteArray sendAndReceiveMessage(const QByteArray& command, int timeout, int writtenTimeout);
    // When the last reply of sendAndReceiveMessage began to arrive, on the monotonic
    // clock (before its drains); the clock's epoch while no reply has come. A reply that
    // tells the time is that old by the time the conversation ends.
    std::chrono::steady_clock::time_point lastReplyArrival() const { return replyArrival; }

    // Learns the receiver's name for this connection from its answer to an empty line
    // (the answer without its last byte; empty when there is none).
    void setPort();
    QByteArray getPort() const;

    // Gives the link up from the calling thread (which must own it) once set-up is done:
    // no event loop services the socket until the next calling thread takes it over.
    void releaseThread();

private:
    void takeOver();
    int scaled(int timeout) const;

    QTcpSocket* socket;
    QByteArray connectionName;
    std::chrono::steady_clock::time_point replyArrival{};
    DebugFileLogger logger;
    int waitDivisor;
};

#pragma once

#include <QString>

// Where the dual-antenna receiver listens: its fixed address on the instrument's
// internal network and TCP port 28784. Development hosts and tests, which have no such
// receiver, may name another endpoint (a receiver simulator) in the environment
// variable TARVELL_RECEIVER_ADDRESS as "host:port"; the instrument always uses the
// fixed endpoint.
class ReceiverEndpoint
{
public:
    static constexpr const char* FixedHost = "192.168.3.1";
    static constexpr quint16 FixedPort = 28784;

    // The endpoint both receiver sessions connect and reconnect to.
    static ReceiverEndpoint current();

    QString host;
    quint16 port = FixedPort;
};

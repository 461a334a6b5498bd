#include "GnssReceiverSession.h"

#include "NmeaFields.h"
#include "ReceiverEndpoint.h"

#include <QThread>

namespace
{
// Where the auxiliary antenna sits relative to the main one, in the order of the
// receiver's "sal" command.
constexpr double AuxAntennaOffset[3] = {-1.75, 0.0, 0.0};

constexpr int CommandTimeout = 5000;
constexpr int WrittenTimeout = 1;
constexpr int DrainTimeout = 500;
}

GnssReceiverSession::GnssReceiverSession(int waitDivisor)
    : transport(nullptr, waitDivisor)
    , heightType(2)
    , waitDivisor(waitDivisor > 0 ? waitDivisor : 1)
{
    const ReceiverEndpoint endpoint = ReceiverEndpoint::current();
    transport.connectToReceiver(endpoint.host, endpoint.port);
    transport.setPort();

    setAntennaOffset(AuxAntennaOffset[0], AuxAntennaOffset[1], AuxAntennaOffset[2]);
    if (getAntennaOffset().empty()) {
        // Nothing came back: give the receiver a second and write the offset once more.
        QThread::msleep(1000 / this->waitDivisor);
        setAntennaOffset(AuxAntennaOffset[0], AuxAntennaOffset[1], AuxAntennaOffset[2]);
        getAntennaOffset();
    }
    headingRing.reset();

    // Set-up is done; from here on the connection belongs to whichever thread queries
    // next (a worker), and this thread's event loop no longer services it.
    transport.releaseThread();
}

GnssReceiverSession::~GnssReceiverSession() = default;

QByteArray GnssReceiverSession::query(const QByteArray& command)
{
    return transport.sendAndReceiveMessage(command, CommandTimeout, WrittenTimeout);
}

void GnssReceiverSession::send(const QByteArray& command)
{
    transport.sendMessage(command, CommandTimeout);
}

void GnssReceiverSession::drain()
{
    transport.receiveMessage(DrainTimeout, WrittenTimeout);
}

QByteArray GnssReceiverSession::enocCommand(const char* sentence) const
{
    return "enoc, " + transport.getPort() + ", " + sentence + "\r\n";
}

QByteArray GnssReceiverSession::esocCommand(const char* block) const
{
    return "esoc, " + transport.getPort() + "," + block + "\r\n";
}

void GnssReceiverSession::setAntennaOffset(double first, double second, double third)
{
    const QByteArray command = "sal, Aux1, Manual," + QByteArray::number(first, 'f', 4) + ", "
        + QByteArray::number(second, 'f', 4) + ", " + QByteArray::number(third, 'f', 4) + "\r\n";
    send(command);
    drain();
    drain();
}

std::vector<double> GnssReceiverSession::getAntennaOffset()
{
    int unread = 0;
    const std::vector<double> offsets = antennaOffsetsFromReply(query("gal\r\n"), &unread);
    for (int i = 0; i < unread; ++i)
        reconnect();
    return offsets;
}

std::vector<double> GnssReceiverSession::antennaOffsetsFromReply(const QByteArray& reply, int* unread)
{
    std::vector<double> offsets;
    *unread = 0;
    for (int index = 3; index <= 5; ++index) {
        bool ok = false;
        const double value = NmeaFields::fieldNumber(reply, index, &ok);
        if (ok)
            offsets.push_back(value);
        else
            ++*unread;
    }
    return offsets;
}

QByteArray GnssReceiverSession::askConnection()
{
    return query("\r\n");
}

bool GnssReceiverSession::checkConnection()
{
    return askConnection().contains("IP");
}

bool GnssReceiverSession::reconnect()
{
    const ReceiverEndpoint endpoint = ReceiverEndpoint::current();
    transport.connectToReceiver(endpoint.host, endpoint.port);
    transport.setPort();
    return checkConnection();
}

void GnssReceiverSession::recoverAfterUnusableReply()
{
    const QByteArray answer = askConnection();
    if (!answer.contains("IP")) {
        reconnect();
        return;
    }
    // The receiver answers on this connection, yet the query failed. When the name
    // held for the connection is not the one the receiver just gave (it was learnt
    // from a silent, garbled or late answer), every "enoc"/"esoc" query would keep
    // failing while the check keeps passing: learn the name again.
    QByteArray name = answer;
    name.chop(1);
    if (name != transport.getPort())
        transport.setPort();
}

/*
 * Accepts the simulated receiver's TCP connections on the loopback interface and keeps the list of
 * open ones. Each accepted socket gets a free "IP" name and a number from the shared ReceiverState
 * before it is wrapped in a ReceiverConnection. The connection fault in that state decides whether
 * sockets are served, dropped at once, or refused. To refuse, the listener is closed while a raw
 * bound socket holds the port. ApplyConnectionPolicy switches between listening and holding
 * whenever the fault changes.
 */
#include "ReceiverServer.h"

#include "ReceiverConnection.h"
#include "ReceiverState.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ReceiverServer::ReceiverServer(std::shared_ptr<ReceiverState> state)
    : m_state(std::move(state)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ReceiverServer::OnNewConnection);
}

ReceiverServer::~ReceiverServer()
{
    m_server->close();
    ReleasePort();
    // The connections are children; deleting them closes their sockets.
    for (ReceiverConnection* connection : m_connections)
        disconnect(connection, nullptr, this, nullptr);
}

quint16 ReceiverServer::Listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return 0;
    // With port 0 the system picks the port; storing the real one lets a later resume listen on
    // that same port.
    m_port = m_server->serverPort();
    // Applying the policy now means a Refuse fault already in force at start closes the listener
    // at once.
    ApplyConnectionPolicy();
    return m_port;
}

void ReceiverServer::ApplyConnectionPolicy()
{
    const bool refuse = m_state->Misbehaviour().connections == ReceiverMisbehaviour::Connections::Refuse;
    if (refuse && m_server->isListening()) {
        m_server->close();
        HoldPort();
    } else if (!refuse && !m_server->isListening() && m_port != 0) {
        // The held socket is bound to the same port, so it must be released before listening
        // again.
        ReleasePort();
        m_server->listen(QHostAddress::LocalHost, m_port);
    }
}

void ReceiverServer::HoldPort()
{
    // Bound but not listening: a connection is refused at once, and no other server of the
    // machine (another test's simulator) takes the port while the receiver refuses, which
    // would take this receiver's refused clients for its own.
    ReleasePort();
    // SOCK_CLOEXEC keeps the held descriptor out of processes started from this one.
    m_heldPort = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_heldPort < 0)
        return;
    const int reuse = 1;
    ::setsockopt(m_heldPort, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_heldPort, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        ReleasePort();
}

void ReceiverServer::ReleasePort()
{
    if (m_heldPort >= 0)
        ::close(m_heldPort);
    m_heldPort = -1;
}

void ReceiverServer::DisconnectAll()
{
    // The loop runs over a copy, so the list can change during Abort without disturbing the
    // iteration.
    const QList<ReceiverConnection*> connections = m_connections;
    for (ReceiverConnection* connection : connections)
        connection->Abort();
}

void ReceiverServer::OnNewConnection()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // With CloseAtOnce the TCP connection was accepted but is dropped unnamed and uncounted. A
        // Refuse that comes into force while connections are pending is handled the same way.
        if (m_state->Misbehaviour().connections != ReceiverMisbehaviour::Connections::Accept) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QByteArray name = FreeName();
        const int number = m_state->AddConnection(name);
        auto* connection = new ReceiverConnection(socket, number, name, m_state, this);
        connect(connection, &ReceiverConnection::Closed, this, &ReceiverServer::OnClosed);
        m_connections.append(connection);
    }
}

void ReceiverServer::OnClosed(ReceiverConnection* connection)
{
    // removeOne guards against a second Closed. deleteLater is used because this runs from inside
    // the connection's own signal.
    if (m_connections.removeOne(connection))
        connection->deleteLater();
}

QByteArray ReceiverServer::FreeName() const
{
    // Picks the lowest number from 10 not held by an open connection: with IP10 and IP12 open, the
    // next name is IP11. The loop ends because there are only finitely many connections.
    for (int n = 10;; ++n) {
        const QByteArray name = "IP" + QByteArray::number(n);
        bool used = false;
        for (const ReceiverConnection* connection : m_connections)
            used = used || connection->Name() == name;
        if (!used)
            return name;
    }
}

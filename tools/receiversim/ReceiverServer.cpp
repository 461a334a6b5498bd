#include "ReceiverServer.h"

#include "ReceiverConnection.h"
#include "ReceiverState.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

ReceiverServer::ReceiverServer(std::shared_ptr<ReceiverState> state)
    : m_state(std::move(state)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ReceiverServer::OnNewConnection);
}

ReceiverServer::~ReceiverServer()
{
    m_server->close();
    // The connections are children; deleting them closes their sockets.
    for (ReceiverConnection* connection : m_connections)
        disconnect(connection, nullptr, this, nullptr);
}

quint16 ReceiverServer::Listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return 0;
    m_port = m_server->serverPort();
    ApplyConnectionPolicy();
    return m_port;
}

void ReceiverServer::ApplyConnectionPolicy()
{
    const bool refuse = m_state->Misbehaviour().connections == ReceiverMisbehaviour::Connections::Refuse;
    if (refuse && m_server->isListening())
        m_server->close();
    else if (!refuse && !m_server->isListening() && m_port != 0)
        m_server->listen(QHostAddress::LocalHost, m_port);
}

void ReceiverServer::DisconnectAll()
{
    const QList<ReceiverConnection*> connections = m_connections;
    for (ReceiverConnection* connection : connections)
        connection->Abort();
}

void ReceiverServer::OnNewConnection()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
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
    if (m_connections.removeOne(connection))
        connection->deleteLater();
}

QByteArray ReceiverServer::FreeName() const
{
    for (int n = 10;; ++n) {
        const QByteArray name = "IP" + QByteArray::number(n);
        bool used = false;
        for (const ReceiverConnection* connection : m_connections)
            used = used || connection->Name() == name;
        if (!used)
            return name;
    }
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

class QTcpServer;
class ReceiverConnection;
class ReceiverState;

// The listening side of the simulated receiver. It lives in the simulator's
// thread; ReceiverSimulator calls its operations there.
class ReceiverServer : public QObject
{
    Q_OBJECT
public:
    explicit ReceiverServer(std::shared_ptr<ReceiverState> state);
    ~ReceiverServer() override;

    // Listens on 127.0.0.1; returns the port, 0 when it cannot listen.
    quint16 Listen(quint16 port);
    // Stops or resumes listening as the connection fault in force says.
    void ApplyConnectionPolicy();
    void DisconnectAll();

private:
    void OnNewConnection();
    void OnClosed(ReceiverConnection* connection);
    QByteArray FreeName() const;
    // While connections are refused: the port bound, not listening; released to listen.
    void HoldPort();
    void ReleasePort();

    std::shared_ptr<ReceiverState> m_state;
    QTcpServer* m_server;
    QList<ReceiverConnection*> m_connections;
    quint16 m_port = 0;
    // The socket that holds the port while connections are refused; -1 when none does.
    int m_heldPort = -1;
};

/*
 * Runs a ReceiverServer in a thread of its own and lets any thread control it. Start creates the
 * thread and the server, moves the server to that thread and waits there for Listen. Operations
 * that touch the server run in its thread through InServer while m_control is held, so Stop cannot
 * remove the server mid-call. Scenario, canned-reply and recording operations go straight to the
 * ReceiverState shared with the server; they take no lock here. The state outlives the thread.
 */
#include "ReceiverSimulator.h"

#include "ReceiverServer.h"
#include "ReceiverState.h"

#include <QMutexLocker>
#include <QThread>

ReceiverSimulator::ReceiverSimulator(const ReceiverScenario& scenario, const ReceiverMisbehaviour& misbehaviour)
    : m_state(std::make_shared<ReceiverState>(scenario, misbehaviour))
{
}

ReceiverSimulator::~ReceiverSimulator()
{
    Stop();
}

template <typename Operation>
void ReceiverSimulator::InServer(Operation operation)
{
    // After a failed Start or after Stop there is no server, and the operation is skipped.
    if (!m_server)
        return;
    // The call blocks until the server thread has run the operation. That lets lambdas capture
    // locals by reference, but it would deadlock if called from the server thread itself.
    QMetaObject::invokeMethod(m_server, operation, Qt::BlockingQueuedConnection);
}

bool ReceiverSimulator::Start(quint16 port)
{
    QMutexLocker lock(&m_control);
    if (m_thread)
        return true;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("ReceiverSimulator"));
    // The server is created without a parent so that moveToThread can move it.
    m_server = new ReceiverServer(m_state);
    m_server->moveToThread(m_thread.get());
    // The thread deletes its server, and with it every connection, as it ends.
    QObject::connect(m_thread.get(), &QThread::finished, m_server, &QObject::deleteLater);
    // The thread's event loop must run before InServer, or the blocking call would wait forever.
    m_thread->start();
    quint16 listening = 0;
    InServer([this, port, &listening] { listening = m_server->Listen(port); });
    if (listening == 0) {
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
        // Clearing the pointer makes later InServer calls do nothing; the finished connection
        // deletes the server itself.
        m_server = nullptr;
        return false;
    }
    m_port = listening;
    return true;
}

void ReceiverSimulator::Stop()
{
    QMutexLocker lock(&m_control);
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_server = nullptr;
    m_port = 0;
}

bool ReceiverSimulator::IsRunning() const
{
    QMutexLocker lock(&m_control);
    return m_thread != nullptr;
}

quint16 ReceiverSimulator::Port() const
{
    QMutexLocker lock(&m_control);
    return m_port;
}

void ReceiverSimulator::SetScenario(const ReceiverScenario& scenario)
{
    m_state->SetScenario(scenario);
}

ReceiverScenario ReceiverSimulator::Scenario() const
{
    return m_state->Scenario();
}

void ReceiverSimulator::SetMisbehaviour(const ReceiverMisbehaviour& misbehaviour)
{
    QMutexLocker lock(&m_control);
    // The state is updated first, so ApplyConnectionPolicy reads the new connection fault when it
    // runs in the server thread.
    m_state->SetMisbehaviour(misbehaviour);
    InServer([this] { m_server->ApplyConnectionPolicy(); });
}

ReceiverMisbehaviour ReceiverSimulator::Misbehaviour() const
{
    return m_state->Misbehaviour();
}

void ReceiverSimulator::SetCannedReply(const QByteArray& commandLine, const QByteArray& reply)
{
    m_state->SetCannedReply(commandLine, reply);
}

void ReceiverSimulator::ClearCannedReplies()
{
    m_state->ClearCannedReplies();
}

void ReceiverSimulator::DisconnectAll()
{
    QMutexLocker lock(&m_control);
    InServer([this] { m_server->DisconnectAll(); });
}

int ReceiverSimulator::ConnectionCount() const
{
    return m_state->ConnectionCount();
}

QByteArray ReceiverSimulator::ConnectionName(int connection) const
{
    return m_state->ConnectionName(connection);
}

QList<QByteArray> ReceiverSimulator::ReceivedCommands(int connection) const
{
    return m_state->ReceivedCommands(connection);
}

QList<QByteArray> ReceiverSimulator::AllReceivedCommands() const
{
    return m_state->AllReceivedCommands();
}

bool ReceiverSimulator::WaitForConnections(int count, int timeoutMs) const
{
    return m_state->WaitForConnections(count, timeoutMs);
}

bool ReceiverSimulator::WaitForCommands(int connection, int count, int timeoutMs) const
{
    return m_state->WaitForCommands(connection, count, timeoutMs);
}

void ReceiverSimulator::ClearReceivedCommands()
{
    m_state->ClearReceivedCommands();
}

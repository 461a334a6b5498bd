/*
 * Keeps the simulator's shared state behind one mutex: the scenario and faults, canned replies
 * keyed by exact command line, the receiver settings, and the log of connections with the lines
 * each one sent. Setters and getters copy values in and out under the lock. AddConnection and
 * RecordCommand append to the log and wake every waiter on m_recorded. WaitForConnections and
 * WaitForCommands then re-check their condition after each change, until it holds or the deadline
 * passes. A connection number is an index into both m_connectionNames and m_commands, which always
 * grow together.
 */
#include "ReceiverState.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

ReceiverState::ReceiverState(const ReceiverScenario& scenario, const ReceiverMisbehaviour& misbehaviour)
    : m_scenario(scenario), m_misbehaviour(misbehaviour)
{
}

void ReceiverState::SetScenario(const ReceiverScenario& scenario)
{
    QMutexLocker lock(&m_mutex);
    m_scenario = scenario;
}

ReceiverScenario ReceiverState::Scenario() const
{
    QMutexLocker lock(&m_mutex);
    return m_scenario;
}

void ReceiverState::SetMisbehaviour(const ReceiverMisbehaviour& misbehaviour)
{
    QMutexLocker lock(&m_mutex);
    m_misbehaviour = misbehaviour;
}

ReceiverMisbehaviour ReceiverState::Misbehaviour() const
{
    QMutexLocker lock(&m_mutex);
    return m_misbehaviour;
}

void ReceiverState::SetCannedReply(const QByteArray& commandLine, const QByteArray& reply)
{
    QMutexLocker lock(&m_mutex);
    m_cannedReplies.insert(commandLine, reply);
}

void ReceiverState::ClearCannedReplies()
{
    QMutexLocker lock(&m_mutex);
    m_cannedReplies.clear();
}

// Returns false and leaves *reply untouched when the line has no entry; a stored empty reply still
// counts as found.
bool ReceiverState::CannedReply(const QByteArray& commandLine, QByteArray* reply) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_cannedReplies.constFind(commandLine);
    if (found == m_cannedReplies.constEnd())
        return false;
    *reply = found.value();
    return true;
}

ReceiverSettings ReceiverState::Settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

void ReceiverState::SetSettings(const ReceiverSettings& settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

int ReceiverState::AddConnection(const QByteArray& name)
{
    QMutexLocker lock(&m_mutex);
    m_connectionNames.append(name);
    // Appending an empty list keeps m_commands index-aligned with m_connectionNames, so the
    // returned number addresses both.
    m_commands.append(QList<QByteArray>());
    m_recorded.wakeAll();
    return m_connectionNames.size() - 1;
}

void ReceiverState::RecordCommand(int connection, const QByteArray& line)
{
    QMutexLocker lock(&m_mutex);
    // Lines for a connection number that was never added are dropped rather than growing the
    // lists.
    if (connection < 0 || connection >= m_commands.size())
        return;
    m_commands[connection].append(line);
    m_allCommands.append(line);
    m_recorded.wakeAll();
}

int ReceiverState::ConnectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connectionNames.size();
}

QByteArray ReceiverState::ConnectionName(int connection) const
{
    QMutexLocker lock(&m_mutex);
    // value() gives an empty array for a number out of range, e.g. 2 when only two connections
    // exist.
    return m_connectionNames.value(connection);
}

QList<QByteArray> ReceiverState::ReceivedCommands(int connection) const
{
    QMutexLocker lock(&m_mutex);
    return m_commands.value(connection);
}

QList<QByteArray> ReceiverState::AllReceivedCommands() const
{
    QMutexLocker lock(&m_mutex);
    return m_allCommands;
}

bool ReceiverState::WaitForConnections(int count, int timeoutMs) const
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(timeoutMs);
    while (m_connectionNames.size() < count) {
        // wait() releases the mutex while blocked and takes it back before returning; the loop
        // also absorbs wakes for other changes. On timeout the condition is checked once more
        // before giving up.
        if (!m_recorded.wait(&m_mutex, deadline))
            return m_connectionNames.size() >= count;
    }
    return true;
}

bool ReceiverState::WaitForCommands(int connection, int count, int timeoutMs) const
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(timeoutMs);
    const auto received = [&] { return m_commands.value(connection).size() >= count; };
    while (!received()) {
        if (!m_recorded.wait(&m_mutex, deadline))
            return received();
    }
    return true;
}

void ReceiverState::ClearReceivedCommands()
{
    QMutexLocker lock(&m_mutex);
    // Connection names and slots stay, so numbering and ConnectionCount are unchanged; only the
    // recorded lines go.
    for (auto& commands : m_commands)
        commands.clear();
    m_allCommands.clear();
}

#pragma once

#include "ReceiverMisbehaviour.h"
#include "ReceiverScenario.h"
#include "ReceiverSettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

// Everything the simulator shares between the test's threads and its server
// thread: the scenario, the faults, canned replies, the receiver's settings and
// the record of connections and command lines. Every operation takes the lock.
class ReceiverState
{
public:
    ReceiverState(const ReceiverScenario& scenario, const ReceiverMisbehaviour& misbehaviour);

    void SetScenario(const ReceiverScenario& scenario);
    ReceiverScenario Scenario() const;
    void SetMisbehaviour(const ReceiverMisbehaviour& misbehaviour);
    ReceiverMisbehaviour Misbehaviour() const;

    void SetCannedReply(const QByteArray& commandLine, const QByteArray& reply);
    void ClearCannedReplies();
    // True and the reply when the exact line has a canned reply.
    bool CannedReply(const QByteArray& commandLine, QByteArray* reply) const;

    ReceiverSettings Settings() const;
    void SetSettings(const ReceiverSettings& settings);

    // Records a new connection under its name; returns its number.
    int AddConnection(const QByteArray& name);
    void RecordCommand(int connection, const QByteArray& line);
    int ConnectionCount() const;
    QByteArray ConnectionName(int connection) const;
    QList<QByteArray> ReceivedCommands(int connection) const;
    QList<QByteArray> AllReceivedCommands() const;
    bool WaitForConnections(int count, int timeoutMs) const;
    bool WaitForCommands(int connection, int count, int timeoutMs) const;
    void ClearReceivedCommands();

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_recorded;
    ReceiverScenario m_scenario;
    ReceiverMisbehaviour m_misbehaviour;
    QHash<QByteArray, QByteArray> m_cannedReplies;
    ReceiverSettings m_settings;
    QList<QByteArray> m_connectionNames;
    QList<QList<QByteArray>> m_commands;
    QList<QByteArray> m_allCommands;
};

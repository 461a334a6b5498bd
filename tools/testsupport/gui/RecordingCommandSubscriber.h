#pragma once

#include "ICommandSubscriber.h"

#include <QStringList>

// A command subscriber that writes every announcement it hears into a log as
// "<name> started <id>", "<name> progress <id> <percent>" or "<name> finished <id>
// <result>", so that one log shared by several subscribers shows the order of delivery.
class RecordingCommandSubscriber : public ICommandSubscriber
{
public:
    RecordingCommandSubscriber(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
    }

    void ExecuteStartedCallback(TarvellCommand command) override
    {
        m_log->append(QStringLiteral("%1 started %2").arg(m_name).arg(static_cast<int>(command)));
    }
    void ExecuteProgressUpdateCallback(TarvellCommand command, int percent) override
    {
        m_log->append(QStringLiteral("%1 progress %2 %3")
                          .arg(m_name)
                          .arg(static_cast<int>(command))
                          .arg(percent));
    }
    void ExecuteFinishedCallback(TarvellCommand command, Tarvell_ExecuteResult result) override
    {
        m_log->append(QStringLiteral("%1 finished %2 %3")
                          .arg(m_name)
                          .arg(static_cast<int>(command))
                          .arg(static_cast<int>(result)));
    }

private:
    const QString m_name;
    QStringList* m_log;
};

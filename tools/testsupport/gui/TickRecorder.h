#pragma once

#include "IAnimationTimerRecipient.h"

#include <QStringList>
#include <functional>

// An animation-tick recipient that writes "<name> <period>" into a shared log on every
// tick, and runs an optional action from inside the tick (to subscribe or unsubscribe
// someone during a pass).
class TickRecorder : public IAnimationTimerRecipient
{
public:
    TickRecorder(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
    }

    void AnimationTimerFired(unsigned int periodMilliseconds) override
    {
        m_log->append(QStringLiteral("%1 %2").arg(m_name).arg(periodMilliseconds));
        if (onTick)
            onTick();
    }

    std::function<void()> onTick;

private:
    const QString m_name;
    QStringList* m_log;
};

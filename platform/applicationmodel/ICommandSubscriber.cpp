/*
 * Gives the three announcement slots empty bodies, so a subscriber overrides only the
 * announcements it needs and every other announcement arrives and does nothing.
 */
#include "ICommandSubscriber.h"

ICommandSubscriber::ICommandSubscriber(QObject* parent)
    : QObject(parent)
{
}

ICommandSubscriber::~ICommandSubscriber() = default;

void ICommandSubscriber::ExecuteStartedCallback(TarvellCommand /*Command*/)
{
}

void ICommandSubscriber::ExecuteProgressUpdateCallback(TarvellCommand /*Command*/,
                                                       int /*ProgressPercentage*/)
{
}

void ICommandSubscriber::ExecuteFinishedCallback(TarvellCommand /*Command*/,
                                                 Tarvell_ExecuteResult /*Result*/)
{
}

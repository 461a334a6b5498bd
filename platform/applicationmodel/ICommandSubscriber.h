#pragma once

#include "TarvellCommand.h"
#include "Tarvell_ExecuteResult.h"

#include <QObject>

// The receiving side of a command's announcements. A command connects its three signals
// to these three slots by their signatures, so a subscriber hears, on the GUI thread and
// inside the announcement, when an execution of the command starts, how far it has got
// and how it ended. Subclasses take this class as their first base and override the
// slots they care about; the slots here do nothing.
class ICommandSubscriber : public QObject
{
    Q_OBJECT

public:
    explicit ICommandSubscriber(QObject* parent = nullptr);
    ~ICommandSubscriber() override;

public slots:
    virtual void ExecuteStartedCallback(TarvellCommand Command);
    virtual void ExecuteProgressUpdateCallback(TarvellCommand Command, int ProgressPercentage);
    virtual void ExecuteFinishedCallback(TarvellCommand Command, Tarvell_ExecuteResult Result);
};

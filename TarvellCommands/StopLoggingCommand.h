#pragma once

#include "Command.h"

// The counterpart of the start-logging command; it only announces itself.
class StopLoggingCommand : public Command
{
    Q_OBJECT

public:
    StopLoggingCommand();
    ~StopLoggingCommand() override;

    void Execute() override;
};

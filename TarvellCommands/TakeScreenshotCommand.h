#pragma once

#include "Command.h"

// The title bar's screenshot button: the picture is taken by the button's own controller,
// the command only announces the press.
class TakeScreenshotCommand : public Command
{
    Q_OBJECT

public:
    TakeScreenshotCommand();
    ~TakeScreenshotCommand() override;

    void Execute() override;
};

#pragma once

#include "Command.h"

// Forgets the screen history and shows the main menu.
class ResetScreensCommand : public Command
{
    Q_OBJECT

public:
    ResetScreensCommand();
    ~ResetScreensCommand() override;

    void Execute() override;
};

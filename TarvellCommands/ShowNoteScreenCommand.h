/*
 * Overrides only Execute; IsEnabled stays as Command defines it.
 */
#pragma once

#include "Command.h"

// Shows the note screen.
class ShowNoteScreenCommand : public Command
{
    Q_OBJECT

public:
    ShowNoteScreenCommand();
    ~ShowNoteScreenCommand() override;

    void Execute() override;
};

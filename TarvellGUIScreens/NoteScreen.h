#pragma once

#include "PlainScreen.h"

// The screen of the note stored with the next measurement; for now it shows only its title.
class NoteScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit NoteScreen(QWidget* parent);
    ~NoteScreen() override;
};

#include "NoteScreen.h"

NoteScreen::NoteScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Notes"), true)
{
}

NoteScreen::~NoteScreen() = default;

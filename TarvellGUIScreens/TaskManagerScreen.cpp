#include "TaskManagerScreen.h"

TaskManagerScreen::TaskManagerScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Task Manager"), true)
{
}

TaskManagerScreen::~TaskManagerScreen() = default;

#pragma once

#include "PlainScreen.h"

// The screen of the tasks of the selected job; for now it shows only its title.
class TaskManagerScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit TaskManagerScreen(QWidget* parent);
    ~TaskManagerScreen() override;
};

#pragma once

#include "PlainScreen.h"

// The screen of the list of jobs; for now it shows only its title.
class JobManagerScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit JobManagerScreen(QWidget* parent);
    ~JobManagerScreen() override;
};

#include "JobManagerScreen.h"

JobManagerScreen::JobManagerScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Job Manager"), true)
{
}

JobManagerScreen::~JobManagerScreen() = default;

#include "ReportViewScreen.h"

ReportViewScreen::ReportViewScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Reports"), true)
{
}

ReportViewScreen::~ReportViewScreen() = default;

#include "ReportFilterScreen.h"

ReportFilterScreen::ReportFilterScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Search"), true)
{
}

ReportFilterScreen::~ReportFilterScreen() = default;

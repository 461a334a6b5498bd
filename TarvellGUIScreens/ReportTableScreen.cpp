#include "ReportTableScreen.h"

ReportTableScreen::ReportTableScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Report Table"), true)
{
}

ReportTableScreen::~ReportTableScreen() = default;

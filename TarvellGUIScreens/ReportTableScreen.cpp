#include "ReportTableScreen.h"

ReportTableScreen::ReportTableScreen(QWidget* parent)
    // The report screens show the USB notice, which carries the charger notices there.
    : PlainScreen(parent, QStringLiteral("Report Table"), true, false, true, false)
{
}

ReportTableScreen::~ReportTableScreen() = default;

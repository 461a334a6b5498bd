#include "ReportViewScreen.h"

ReportViewScreen::ReportViewScreen(QWidget* parent)
    // The report screens show the USB notice, which carries the charger notices there.
    : PlainScreen(parent, QStringLiteral("Reports"), true, false, true, false)
{
}

ReportViewScreen::~ReportViewScreen() = default;

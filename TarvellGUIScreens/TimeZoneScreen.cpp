#include "TimeZoneScreen.h"

TimeZoneScreen::TimeZoneScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Time Zone"), true)
{
}

TimeZoneScreen::~TimeZoneScreen() = default;

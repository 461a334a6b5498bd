#include "HelpScreenZoomed.h"

HelpScreenZoomed::HelpScreenZoomed(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Zoom"), true)
{
}

HelpScreenZoomed::~HelpScreenZoomed() = default;

#include "PathPreloadScreen.h"

PathPreloadScreen::PathPreloadScreen(QWidget* parent)
    : PlainScreen(parent, QStringLiteral("Path Select"), true)
{
}

PathPreloadScreen::~PathPreloadScreen() = default;

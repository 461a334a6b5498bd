/*
 * Builds the hidden, full-screen 800 by 480 label that is styled to dim the screen behind prompts.
 */
#include "DimmedBackground.h"

#include "PanelLook.h"

#include <QLabel>

QLabel* CreateDimmedBackground(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QString::fromLatin1(PanelLook::kDimmedBackgroundStyleSheet));
    label->setGeometry(0, 0, 800, 480);
    label->hide();
    return label;
}

#include "DimmedBackground.h"

#include <QLabel>

QLabel* CreateDimmedBackground(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("QLabel {background-color:rgb(50,50,50, 95);}"));
    label->setGeometry(0, 0, 800, 480);
    label->hide();
    return label;
}

#include "NumberLineEditViewController.h"

#include <QLineEdit>
#include <cmath>

NumberLineEditViewController::NumberLineEditViewController(QLineEdit* lineEdit, QObject* parent)
    : LineEditViewController(lineEdit, parent)
{
}

bool NumberLineEditViewController::ConvertText(double* value) const
{
    const QString text = Text();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

bool NumberLineEditViewController::ValidateText()
{
    double value = 0.0;
    return ConvertText(&value);
}

bool NumberLineEditViewController::TryParse(double* value)
{
    // ValidateText is virtual, so TryParse also enforces a subclass's range rule before the number
    // is written out.
    if (!value || !ValidateText())
        return false;
    return ConvertText(value);
}

void NumberLineEditViewController::SetValue(double value)
{
    SetValue(value, 1);
}

void NumberLineEditViewController::SetValue(double value, int decimals)
{
    if (LineEdit())
        LineEdit()->setText(QString::number(value, 'f', decimals));
}

/*
 * A line-edit field that takes only base-10 integers. ValidateText and TryParse both go through
 * ConvertText, which refuses empty text and anything QString::toInt rejects, including numbers
 * outside the int range.
 */
#include "IntegerLineEditViewController.h"

#include <QLineEdit>

IntegerLineEditViewController::IntegerLineEditViewController(QLineEdit* lineEdit, QObject* parent)
    : LineEditViewController(lineEdit, parent)
{
}

bool IntegerLineEditViewController::ConvertText(int* value) const
{
    const QString text = Text();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok)
        return false;
    *value = number;
    return true;
}

bool IntegerLineEditViewController::ValidateText()
{
    int value = 0;
    return ConvertText(&value);
}

bool IntegerLineEditViewController::TryParse(int* value)
{
    // Converts twice, once to validate and once to write, so *value changes only on success.
    if (!value || !ValidateText())
        return false;
    return ConvertText(value);
}

void IntegerLineEditViewController::SetValue(int value)
{
    if (LineEdit())
        LineEdit()->setText(QString::number(value, 10));
}

/*
 * Parses a line edit as a base-10 number of at most 32 bits into an unsigned long; an empty or
 * unparsable text, or one above 4294967295 such as 4294967296, is rejected.
 */
#include "ULongLineEditViewController.h"

#include <QLineEdit>
#include <cstdint>

ULongLineEditViewController::ULongLineEditViewController(QLineEdit* lineEdit, QObject* parent)
    : LineEditViewController(lineEdit, parent)
{
}

bool ULongLineEditViewController::ConvertText(unsigned long* value) const
{
    const QString text = Text();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 10);
    // The instrument's unsigned long holds 32 bits; a larger number is no entry on any host.
    if (!ok || number > UINT32_MAX)
        return false;
    *value = static_cast<unsigned long>(number);
    return true;
}

bool ULongLineEditViewController::ValidateText()
{
    unsigned long value = 0;
    return ConvertText(&value);
}

bool ULongLineEditViewController::TryParse(unsigned long* value)
{
    // The virtual ValidateText is asked first, so an override's extra rule also blocks the parse;
    // on failure *value is left untouched.
    if (!value || !ValidateText())
        return false;
    return ConvertText(value);
}

void ULongLineEditViewController::SetValue(unsigned long value)
{
    if (LineEdit())
        LineEdit()->setText(QString::number(value, 10));
}

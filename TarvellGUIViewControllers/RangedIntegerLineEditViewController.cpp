/*
 * Tightens the integer field's validation: the text must first convert as a whole number, and the
 * value must then lie within limits that include both ends.
 */
#include "RangedIntegerLineEditViewController.h"

#include "ExceptionCodes.h"

RangedIntegerLineEditViewController::RangedIntegerLineEditViewController(QLineEdit* lineEdit,
                                                                         int minimum,
                                                                         int maximum,
                                                                         QObject* parent)
    : IntegerLineEditViewController(lineEdit, parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    // Equal limits are refused too; for example, 5 and 5 throws.
    if (!(minimum < maximum))
        throw ExceptionCodeBadArgument;
}

bool RangedIntegerLineEditViewController::ValidateText()
{
    int value = 0;
    if (!ConvertText(&value))
        return false;
    // With limits of 1 and 10, "10" passes, while "11" and "0" fail.
    return m_minimum <= value && value <= m_maximum;
}

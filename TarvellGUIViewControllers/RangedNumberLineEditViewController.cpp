/*
 * Tightens the number field's validation: the text must first convert as a number, and the value
 * must then lie within float limits that include both ends.
 */
#include "RangedNumberLineEditViewController.h"

#include "ExceptionCodes.h"

RangedNumberLineEditViewController::RangedNumberLineEditViewController(QLineEdit* lineEdit,
                                                                       float minimum,
                                                                       float maximum,
                                                                       QObject* parent)
    : NumberLineEditViewController(lineEdit, parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    if (!(minimum < maximum))
        throw ExceptionCodeBadArgument;
}

bool RangedNumberLineEditViewController::ValidateText()
{
    double value = 0.0;
    if (!ConvertText(&value))
        return false;
    // The value is compared in double against each limit's float value widened to double, so a
    // limit counts as exactly its stored float.
    return static_cast<double>(m_minimum) <= value && value <= static_cast<double>(m_maximum);
}

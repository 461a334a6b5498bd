/*
 * Adds the IOrientation range check for the given component to the integer field's parse, made on
 * the value converted to float. SetValue writes the whole number with no decimals.
 */
#include "OrientationIntegerLineEditViewController.h"

#include <QLineEdit>

OrientationIntegerLineEditViewController::OrientationIntegerLineEditViewController(
    QLineEdit* lineEdit, OrientationComponent component, QObject* parent)
    : IntegerLineEditViewController(lineEdit, parent)
    , m_component(component)
{
}

bool OrientationIntegerLineEditViewController::ValidateText()
{
    int value = 0;
    if (!ConvertText(&value))
        return false;
    return IOrientation::IsAngleWithinUserEntryRange(static_cast<float>(value), m_component);
}

void OrientationIntegerLineEditViewController::SetValue(int value)
{
    if (LineEdit())
        LineEdit()->setText(QString::number(static_cast<double>(value), 'f', 0));
}

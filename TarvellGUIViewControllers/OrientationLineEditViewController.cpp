/*
 * Adds the IOrientation range check for the field's component, made on the value narrowed to
 * float, to the number field. Values are shown with the precision setting's count of decimals.
 */
#include "OrientationLineEditViewController.h"

#include "IULongSetting.h"

OrientationLineEditViewController::OrientationLineEditViewController(QLineEdit* lineEdit,
                                                                     OrientationComponent component,
                                                                     IULongSetting* precision,
                                                                     QObject* parent)
    : NumberLineEditViewController(lineEdit, parent)
    , m_component(component)
    , m_precision(precision)
{
}

bool OrientationLineEditViewController::ValidateText()
{
    double value = 0.0;
    if (!ConvertText(&value))
        return false;
    return IOrientation::IsAngleWithinUserEntryRange(static_cast<float>(value), m_component);
}

void OrientationLineEditViewController::SetValue(double value)
{
    // Without a precision setting one decimal is used, the same as the base's one-argument
    // SetValue. With a setting of 2, 12.5 shows as "12.50".
    const int decimals = m_precision ? static_cast<int>(m_precision->GetValue()) : 1;
    NumberLineEditViewController::SetValue(value, decimals);
}

/*
 * Holds a named int preference; SetValue assigns, then notifies the observers without comparing
 * against the old value.
 */
#include "IntegerSetting.h"

IntegerSetting::IntegerSetting(const QString& name, int value)
    : m_name(name)
    , m_value(value)
{
}

QString IntegerSetting::Name() const
{
    return m_name;
}

int IntegerSetting::GetValue() const
{
    return m_value;
}

void IntegerSetting::SetValue(int value)
{
    m_value = value;
    NotifyObserversOfChange();
}

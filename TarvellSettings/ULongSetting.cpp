/*
 * Holds a named unsigned long preference; SetValue stores it and notifies observers even when the
 * value is unchanged.
 */
#include "ULongSetting.h"

ULongSetting::ULongSetting(const QString& name, unsigned long value)
    : m_name(name)
    , m_value(value)
{
}

QString ULongSetting::Name() const
{
    return m_name;
}

unsigned long ULongSetting::GetValue() const
{
    return m_value;
}

void ULongSetting::SetValue(unsigned long value)
{
    m_value = value;
    NotifyObserversOfChange();
}

/*
 * Stores a named double exactly as given; SetValue assigns before notifying, so observers reading
 * GetValue see the new value, even an unchanged one.
 */
#include "NumericSetting.h"

NumericSetting::NumericSetting(const QString& name, double value)
    : m_name(name)
    , m_value(value)
{
}

NumericSetting::~NumericSetting() = default;

QString NumericSetting::Name() const
{
    return m_name;
}

double NumericSetting::GetValue() const
{
    return m_value;
}

void NumericSetting::SetValue(double value)
{
    m_value = value;
    NotifyObserversOfChange();
}

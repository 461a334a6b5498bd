/*
 * Stores a named flag; SetValue notifies observers on every call, even when the value does not
 * change.
 */
#include "BooleanSetting.h"

BooleanSetting::BooleanSetting(const QString& name, bool value)
    : m_name(name)
    , m_value(value)
{
}

BooleanSetting::~BooleanSetting() = default;

QString BooleanSetting::Name() const
{
    return m_name;
}

bool BooleanSetting::GetValue() const
{
    return m_value;
}

void BooleanSetting::SetValue(bool value)
{
    m_value = value;
    NotifyObserversOfChange();
}

/*
 * Holds a named text preference; SetValue stores any string, empty included, then notifies
 * observers unconditionally.
 */
#include "TextSetting.h"

TextSetting::TextSetting(const QString& name, const QString& value)
    : m_name(name)
    , m_value(value)
{
}

QString TextSetting::Name() const
{
    return m_name;
}

QString TextSetting::GetValue() const
{
    return m_value;
}

void TextSetting::SetValue(const QString& value)
{
    m_value = value;
    NotifyObserversOfChange();
}

#include "DateFormatSetting.h"

DateFormatSetting::DateFormatSetting(const QString& displayName, const QString& dateFormat,
                                     unsigned int key)
    : m_displayName(displayName)
    , m_key(key)
    , m_dateFormat(dateFormat)
{
}

const QVector<DateFormatSetting*>& DateFormatSetting::AllValues()
{
    // Shared by every date-format setting for the life of the process; held through a
    // pointer that is never released so that the values stay reachable to the end.
    static const QVector<DateFormatSetting*>* const values = [] {
        auto* list = new QVector<DateFormatSetting*>;
        list->append(
            new DateFormatSetting(QStringLiteral("DD/MM/YY"), QStringLiteral("dd-MM-yy"), 0));
        list->append(
            new DateFormatSetting(QStringLiteral("MM/DD/YY"), QStringLiteral("MM-dd-yy"), 1));
        return list;
    }();
    return *values;
}

DateFormatSetting* DateFormatSetting::DefaultValue()
{
    return AllValues().at(1);
}

const QString& DateFormatSetting::DisplayName() const
{
    return m_displayName;
}

QString DateFormatSetting::GetFormattedDate(const QDate* date) const
{
    if (!date)
        return QString();
    return date->toString(m_dateFormat);
}

unsigned int DateFormatSetting::KeyValue() const
{
    return m_key;
}

const QString& DateFormatSetting::AsciiMetadataName() const
{
    return m_displayName;
}

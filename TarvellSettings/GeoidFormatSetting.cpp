#include "GeoidFormatSetting.h"

template class EnumeratedSetting<GeoidFormatSetting>;

GeoidFormatSetting::GeoidFormatSetting(const QString& displayName,
                                       MSP::CCS::HeightType::Enum heightType, unsigned int key)
    : m_displayName(displayName)
    , m_heightType(heightType)
    , m_key(key)
{
}

const QVector<GeoidFormatSetting*>& GeoidFormatSetting::AllValues()
{
    // Shared by every geoid setting for the life of the process; held through a pointer
    // that is never released so that the values stay reachable to the end.
    static const QVector<GeoidFormatSetting*>* const values = [] {
        auto* list = new QVector<GeoidFormatSetting*>;
        list->append(new GeoidFormatSetting(QStringLiteral("EGM96"),
                                            MSP::CCS::HeightType::EGM96FifteenMinBilinear, 0));
        list->append(new GeoidFormatSetting(QStringLiteral("ITALGEO"),
                                            MSP::CCS::HeightType::ITALGEO, 1));
        return list;
    }();
    return *values;
}

GeoidFormatSetting* GeoidFormatSetting::DefaultValue()
{
    return AllValues().at(0);
}

const QString& GeoidFormatSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int GeoidFormatSetting::KeyValue() const
{
    return m_key;
}

const QString& GeoidFormatSetting::AsciiMetadataName() const
{
    return m_displayName;
}

MSP::CCS::HeightType::Enum GeoidFormatSetting::SelectedGeoid() const
{
    return m_heightType;
}

#pragma once

#include "EnumeratedSetting.h"
#include "IGeoidFormatSetting.h"

#include <QVector>

// The geoids the technician can choose for heights above mean sea level: EGM96 and the
// Italian ITALGEO.
class GeoidFormatSetting : public IGeoidFormatSetting
{
public:
    GeoidFormatSetting(const QString& displayName, MSP::CCS::HeightType::Enum heightType,
                       unsigned int key);
    GeoidFormatSetting(const GeoidFormatSetting&) = delete;
    GeoidFormatSetting& operator=(const GeoidFormatSetting&) = delete;

    // Built on first use and kept until the process ends.
    static const QVector<GeoidFormatSetting*>& AllValues();
    // EGM96.
    static GeoidFormatSetting* DefaultValue();

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    // The display name.
    const QString& AsciiMetadataName() const override;
    MSP::CCS::HeightType::Enum SelectedGeoid() const override;

private:
    const QString m_displayName;
    const MSP::CCS::HeightType::Enum m_heightType;
    const unsigned int m_key;
};

extern template class EnumeratedSetting<GeoidFormatSetting>;

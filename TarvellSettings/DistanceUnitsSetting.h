#pragma once

#include "EnumeratedSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IEnumeratedSettingValue.h"

#include <QVector>

// The two unit systems of the instrument: metres with kilometres, and feet with miles.
class DistanceUnitsSetting : public IDistanceUnitsSetting, public IEnumeratedSettingValue
{
public:
    // factor: small units per metre; largeFactor: large units per metre.
    DistanceUnitsSetting(const QString& displayName, const QString& asciiName,
                         const QString& abreviation, const QString& largeAbreviation,
                         double factor, double largeFactor, unsigned int key);
    DistanceUnitsSetting(const DistanceUnitsSetting&) = delete;
    DistanceUnitsSetting& operator=(const DistanceUnitsSetting&) = delete;

    // Metres, then feet. Built on first use and kept until the process ends.
    static const QVector<DistanceUnitsSetting*>& AllValues();
    // Feet.
    static DistanceUnitsSetting* DefaultValue();

    const QString& DisplayName() const override;
    QString GetFormattedDistance(double meters) const override;
    double ConvertToUnitSystem(double meters) const override;
    double ConvertToMeters(double value) const override;
    QString GetFormattedPathDistance(double meters) const override;
    double ConvertToLargeUnitSystem(double meters) const override;
    double ConvertLargeToMeters(double value) const override;
    unsigned int KeyValue() const override;
    const QString& AsciiMetadataName() const override;

    const QString& Abreviation() const;
    const QString& LargeAbreviation() const;

private:
    const QString m_displayName;
    const QString m_abreviation;
    const QString m_largeAbreviation;
    const double m_factor;
    const double m_largeFactor;
    const unsigned int m_key;
    const QString m_asciiName;
};

extern template class EnumeratedSetting<DistanceUnitsSetting>;
